#!/usr/bin/env bash
# Builds what is missing and compares the bundled example pair: in the desktop
# window when a display is there, otherwise as a coloured listing on the terminal.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
old="$root/examples/old/sample.cpp"
new="$root/examples/new/sample.cpp"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/bin/Pelmoraw" ]; then
  # The desktop program opens compare documents; write one for the pair.
  cmp="$build/example.cmp"
  "$build/bin/pelmoraw-cli" --save-cmp "$cmp" "$old" "$new"
  exec "$build/bin/Pelmoraw" "$cmp"
fi
status=0
"$build/bin/pelmoraw-cli" --color=always "$old" "$new" || status=$?
# 1 only says the files differ.
[ "$status" -le 1 ]
