#!/usr/bin/env bash
# Builds the Debian package with the distribution's hardening flags, checks it
# with lintian, installs it with dpkg, runs both programs from the install in
# a scratch home folder, and removes it again. Needs root (dpkg -i) and
# installs lintian when it is missing; CI does not run it.
# Usage: scripts/package-deb.sh            (the package lands in build-deb/)
#        scripts/package-deb.sh --no-install   (build and lintian only)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_DEB_BUILD_DIR:-$root/build-deb}"
install=1
[ "${1:-}" = "--no-install" ] && install=0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
"$root/scripts/install-deps.sh"
# The package's own tools: dpkg-buildflags and dpkg-shlibdeps, and lintian.
missing=()
command -v dpkg-buildflags >/dev/null || missing+=(dpkg-dev)
command -v lintian >/dev/null || missing+=(lintian)
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# Every hardening feature of the distribution.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DPELMORAW_TESTS=OFF -DPELMORAW_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"${PELMORAW_JOBS:-$(nproc)}" >&2
(cd "$build" && cpack -G DEB >&2)
deb="$(ls -t "$build"/pelmoraw_*.deb | head -n 1)"
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'

echo "== lintian"
# Every finding down to the pedantic ones is shown; an error or warning
# fails the script.
lintian --info --display-info --display-experimental --pedantic --fail-on error,warning "$deb"

[ "$install" -eq 1 ] || exit 0
echo "== dpkg -i"
$SUDO dpkg -i "$deb"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=offscreen
status=0
/usr/bin/pelmoraw-cli "$root/examples/old/sample.cpp" "$root/examples/new/sample.cpp" \
  >"$home/listing.txt" || status=$?
[ "$status" -eq 1 ] || { echo "pelmoraw-cli from the package: exit $status" >&2; exit 1; }
echo "pelmoraw-cli: $(wc -l <"$home/listing.txt") rows, differences found"
if command -v strace >/dev/null; then
  # The settings file is read from the installation's data folder.
  strace -f -e trace=openat -o "$home/trace" /usr/bin/pelmoraw-cli "$root/README.md" \
    "$root/README.md" >/dev/null || true
  grep -q '"/usr/share/pelmoraw/pelmoraw.ini"' "$home/trace" \
    || { echo "pelmoraw-cli did not read /usr/share/pelmoraw/pelmoraw.ini" >&2; exit 1; }
  echo "pelmoraw-cli: read /usr/share/pelmoraw/pelmoraw.ini"
fi
# The desktop program starts, reads its data from /usr/share/pelmoraw and,
# being installed, writes no file type of its own into the user's folders.
/usr/bin/Pelmoraw & pid=$!
for _ in $(seq 50); do
  [ -f "$XDG_CONFIG_HOME/Ovandel/ソルテア.ini" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null || { echo "Pelmoraw from the package did not stay up" >&2; exit 1; }
kill "$pid"; wait "$pid" 2>/dev/null || true
if [ -e "$XDG_DATA_HOME/mime/packages/Pelmora.Document.xml" ]; then
  echo "the installed program registered its file type per user" >&2; exit 1
fi
echo "Pelmoraw: started from /usr/bin and ended; nothing registered per user"
grep -q 'application/x-pelmora.document' /usr/share/mime/globs2 \
  && echo "*.cmp is known to the MIME database"

echo "== dpkg -r"
$SUDO dpkg -r pelmoraw
left="$(dpkg -L pelmoraw 2>/dev/null || true)"
[ -z "$left" ] || { echo "files left after removal:"; echo "$left"; exit 1; }
for f in /usr/bin/Pelmoraw /usr/bin/pelmoraw-cli /usr/share/pelmoraw \
  /usr/share/applications/org.pelmoraw.Pelmoraw.desktop; do
  [ ! -e "$f" ] || { echo "left after removal: $f" >&2; exit 1; }
done
echo "removed: nothing of the package is left"
