#!/usr/bin/env bash
# Builds a setup folder from the build output: the setup program, its
# information file (setup.INF, read beside a program named setup) and every
# file the information file's [Install] list copies. Run setup from it.
# Usage: scripts/make-setup-folder.sh [output folder]   (default: build/setup-folder)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_BUILD_DIR:-$root/build}"
out="${1:-$build/setup-folder}"
info="$root/packaging/setup.INF"
[ -x "$build/bin/setup" ] || { echo "no setup program in $build/bin: build first" >&2; exit 1; }

# Where the entries' sources are found: the build output first.
search=("$build/bin" "$root/app/help" "$root/settings")
find_source() {
  for dir in "${search[@]}"; do
    [ -f "$dir/$1" ] && { echo "$dir/$1"; return 0; }
  done
  return 1
}

rm -rf "$out"
mkdir -p "$out"
cp "$build/bin/setup" "$out/setup"
cp "$info" "$out/setup.INF"
# The [Install] keys 1, 2, ... up to the first gap; a source is the part
# before a comma, and an entry without one deletes a file instead.
install_keys="$(sed -n '/^\[Install\]/,/^\[/p' "$info" | tr -d '\r')"
for ((i = 1; ; i++)); do
  entry="$(printf '%s\n' "$install_keys" | sed -n "s/^$i=//p" | head -n 1)"
  [ -n "$entry" ] || break
  source="${entry%%,*}"
  source="${source//\\//}"
  [ -n "$source" ] || continue
  path="$(find_source "$source")" || { echo "no file $source for entry $i" >&2; exit 1; }
  mkdir -p "$out/$(dirname "$source")"
  cp "$path" "$out/$source"
done
echo "$out"
