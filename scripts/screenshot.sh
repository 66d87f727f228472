#!/usr/bin/env bash
# Screenshots of the desktop program on a virtual display: the example file
# pair and the example directory pair, each opened as a compare document; the
# file menu, the progress window, a selection band, and each dialog (compare
# files, the platform's file dialog in Japanese, compare method, environment,
# About, font, colour), opened with the keyboard and the mouse (xdotool).
# Usage: scripts/screenshot.sh [output folder]   (default: ./shots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_BUILD_DIR:-$root/build}"
exe="$build/bin/Pelmoraw"
out="$(mkdir -p "${1:-$PWD/shots}" && cd "${1:-$PWD/shots}" && pwd)"
[ -x "$exe" ] || { echo "no desktop program at $exe (set PELMORAW_BUILD_DIR)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }
command -v import >/dev/null || { echo "import (ImageMagick) is not installed" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# A private profile, so the shots neither read nor change the user's own.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# A compare document with the two paths and default options.
make_cmp() { # old new file
  python3 - "$1" "$2" "$3" <<'PY'
import struct, sys
old, new, path = sys.argv[1:4]
def s(text):
    b = text.encode("cp932")
    if len(b) < 255: return bytes([len(b)]) + b
    if len(b) < 0xFFFE: return b"\xff" + struct.pack("<H", len(b)) + b
    return b"\xff\xff\xff" + struct.pack("<I", len(b)) + b
i = lambda v: struct.pack("<i", v)
data = b"".join([i(1), i(0), i(1), i(0), i(0), i(1), i(0), i(0),
                 s("256"), s("100"), s("100"), s(new), s(old), s("1"), s("5"), s("4"),
                 s(".CPP;.H;.RC;.IDL;.RC2;.TXT"), s("//"), i(1), s(".BMP;.ICO;.TLB"),
                 s("1024"), i(0), i(0)])
open(path, "wb").write(data)
PY
}

shoot() { # compare-document png
  xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
    "$0" "$1" & pid=$!
    sleep "${PELMORAW_SHOT_DELAY:-4}"
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' "$exe" "$1" "$2"
  echo "$2"
}

# The file menu open with the pointer on an item (its prompt in the status
# bar); needs xdotool, skipped without it.
shoot_menu() { # compare-document png
  command -v xdotool >/dev/null || { echo "xdotool missing: no menu shot" >&2; return 0; }
  xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
    "$0" "$1" & pid=$!
    sleep "${PELMORAW_SHOT_DELAY:-4}"
    xdotool mousemove 30 8 click 1; sleep 1
    xdotool mousemove 60 118; sleep 1
    import -window root "$2"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' "$exe" "$1" "$2"
  echo "$2"
}

# The progress window over a comparison of two long files, one second in.
shoot_progress() { # png
  python3 - "$tmp/long-old.txt" "$tmp/long-new.txt" <<'PY'
import sys
with open(sys.argv[1], "w") as o, open(sys.argv[2], "w") as n:
    for i in range(1500000):
        o.write(f"line {i} of the old file\n")
        n.write(f"line {i} of the old file\n" if i % 5 else f"line {i} changed\n")
PY
  make_cmp "$tmp/long-old.txt" "$tmp/long-new.txt" "$tmp/long.cmp"
  PELMORAW_SHOT_DELAY=1.5 shoot "$tmp/long.cmp" "$1"
}

# The example pair given on the command line, the window focused, then the
# xdotool steps; the shot is taken once they have had time to show.
shoot_steps() { # png steps
  command -v xdotool >/dev/null || { echo "xdotool missing: no shot $1" >&2; return 0; }
  xvfb-run -a -s "-screen 0 1400x900x24" bash -c '
    "$0" "$1" "$2" & pid=$!
    sleep "${PELMORAW_SHOT_DELAY:-4}"
    # By class: under a Japanese locale the title is not matched by name.
    wid=$(xdotool search --onlyvisible --class Pelmoraw | head -1)
    [ -n "$wid" ] && xdotool windowfocus "$wid"
    sleep 0.5
    eval "$4"
    sleep 1.5
    import -window root "$3"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true' "$exe" "$root/examples/old/sample.cpp" \
      "$root/examples/new/sample.cpp" "$1" "$2"
  echo "$1"
}

make_cmp "$root/examples/old/sample.cpp" "$root/examples/new/sample.cpp" "$tmp/pair.cmp"
make_cmp "$root/examples/old" "$root/examples/new" "$tmp/dirs.cmp"
shoot "$tmp/pair.cmp" "$out/shot.png"
shoot "$tmp/dirs.cmp" "$out/shot-dirs.png"
shoot_menu "$tmp/pair.cmp" "$out/shot-menu.png"
shoot_progress "$out/shot-progress.png"
# A few rows dragged over with the mouse.
shoot_steps "$out/shot-select.png" \
  'xdotool mousemove 200 190 mousedown 1 mousemove 220 230 mousemove 240 250 mouseup 1'
shoot_steps "$out/shot-compare-files.png" 'xdotool key alt+e c Return'
shoot_steps "$out/shot-file-dialog.png" 'xdotool key alt+e c Return; sleep 1; xdotool key alt+r'
shoot_steps "$out/shot-compare-method.png" 'xdotool key alt+e c c Return'
shoot_steps "$out/shot-environment.png" 'xdotool key alt+t o'
shoot_steps "$out/shot-about.png" 'xdotool key alt+h a'
shoot_steps "$out/shot-font.png" 'xdotool key alt+v Return'
shoot_steps "$out/shot-color.png" 'xdotool key alt+v a'
