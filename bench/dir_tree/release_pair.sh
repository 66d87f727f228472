#!/usr/bin/env bash
# Makes the "two releases of a real project" pair of the directory benchmark
# in DIR/old and DIR/new: the source files (those the shipped settings file
# lists: Python, C, text, TOML, XML, JSON, ...) of two trees, by default the
# standard library of two Python releases found on this machine (pyenv's
# 3.12.1 and 3.13.0, or RELEASE_OLD and RELEASE_NEW naming any two trees),
# without installed packages and byte-code. Exits 3 when neither is there.
#
#   bench/dir_tree/release_pair.sh DIR
set -euo pipefail
dir="$1"
py="${PYENV_ROOT:-$HOME/.pyenv}/versions"
old="${RELEASE_OLD:-$py/3.12.1/lib/python3.12}"
new="${RELEASE_NEW:-$py/3.13.0/lib/python3.13}"
[[ -d "$old" && -d "$new" ]] || { echo "no release trees ($old, $new)" >&2; exit 3; }
for side in old new; do
    src="$old"
    [[ "$side" == new ]] && src="$new"
    mkdir -p "$dir/$side"
    (cd "$src" && find . -path ./site-packages -prune -o -name __pycache__ -prune -o -type f \
        \( -name '*.py' -o -name '*.txt' -o -name '*.toml' -o -name '*.xml' -o -name '*.json' \
        -o -name '*.c' -o -name '*.h' -o -name '*.cfg' -o -name '*.sh' -o -name '*.html' \
        -o -name '*.rst' -o -name '*.ini' -o -name '*.csv' \) -print0 |
        tar --null -T - -cf -) | tar -xf - -C "$dir/$side"
done
echo "releases: $old -> $new"
