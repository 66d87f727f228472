#!/usr/bin/env bash
# Screenshots of the setup program on a virtual display: the wizard's three
# pages and its folder browser, the uninstall request, the deletion question,
# the message for the folder kept, and the uninstall window. Installs from a
# setup folder made from the build into a scratch home folder and removes it
# again.
# Usage: scripts/setup-screenshots.sh [output folder]   (default: ./shots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-$PWD/shots}" && cd "${1:-$PWD/shots}" && pwd)"
for tool in xvfb-run import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$root/scripts/make-setup-folder.sh" "$tmp/setup-folder" >/dev/null
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$tmp" "$out" <<'SCRIPT'
set -euo pipefail
tmp="$1" out="$2"
dest="$HOME/apps/Pelmoraw"
# Waits for a window whose title contains the text and shoots it.
shoot() { # title png
  local id
  id="$(xdotool search --sync --onlyvisible --name "$1" | tail -n 1)"
  sleep 0.5
  import -window "$id" "$out/$2"
  echo "$out/$2"
}
# The whole screen, for boxes without a title of their own.
shoot_screen() { # png
  sleep 1
  import -window root "$out/$1"
  echo "$out/$1"
}
wait_for() { for _ in $(seq 100); do eval "$1" && return 0; sleep 0.1; done; return 1; }

"$tmp/setup-folder/setup" & pid=$!
shoot "のインストール" setup-page1.png
xdotool key alt+b
shoot "参照" setup-browse.png
xdotool key Escape
xdotool key ctrl+a; xdotool type --delay 5 "$dest"
xdotool key Return
shoot "のインストール" setup-page2.png
xdotool key Return
wait_for "[ -f '$dest/setup.INF' ]"
sleep 1
shoot "のインストール" setup-page3.png
xdotool key Return
wait "$pid"

echo "the user's own notes" >"$dest/notes.txt"
"$dest/setup" /r &
shoot "ソルテア" uninstall-request.png
xdotool key Return
shoot "削除の確認" uninstall-question.png
xdotool key Tab Tab Return   # いいえ(&N): the file is kept
shoot_screen uninstall-folder-kept.png  # the folder cannot go: its message
xdotool key Return
shoot_screen uninstall-done.png
xdotool key Return
wait_for "[ ! -e '$HOME/.local/lib/setup' ]"
SCRIPT
