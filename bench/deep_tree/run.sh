#!/usr/bin/env bash
# Deep trees: pelmoraw-cli against diff -r on two trees of one folder per
# level, DEPTHS levels deep (default 500, 1000 and 2000; names of one letter,
# so the deepest path stays within the system's path limit), with a file at
# the bottom that differs. Prints per depth the median and min-max of wall
# time of both, runs interleaved, and the time per level, which stays flat as
# the depth grows: the walk's loop guard looks at each folder once, where
# resolving every folder's whole path made the time grow with the square of
# the depth. Goal: depth 2000 in at most 1 s.
#
#   bench/deep_tree/run.sh [BUILD_DIR] [RUNS]
#   DEPTHS="N ..."   depths to time
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}"
runs="${2:-7}"
depths="${DEPTHS:-500 1000 2000}"

# Made folder by folder from the one above, as a path this long cannot be
# handed whole to every call.
make_tree() {
    python3 - "$1" "$2" <<'PY'
import os, sys
root, depth = sys.argv[1], int(sys.argv[2])
for side in ("old", "new"):
    os.makedirs(os.path.join(root, side))
    fd = os.open(os.path.join(root, side), os.O_RDONLY)
    for _ in range(depth):
        os.mkdir("d", dir_fd=fd)
        inner = os.open("d", os.O_RDONLY, dir_fd=fd)
        os.close(fd)
        fd = inner
    leaf = os.open("leaf.txt", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd)
    os.write(leaf, (side + "\n").encode())
    os.close(leaf)
    os.close(fd)
PY
}

printf "%-7s %-26s %-26s %s\n" depth "pelmoraw-cli s (min-max)" "diff -r s (min-max)" "ms per level"
for depth in $depths; do
    make_tree "$work/$depth" "$depth"
    # Relative paths, as the deepest absolute path would pass the limit.
    cd "$work/$depth"
    interleave "$runs" "$cli" old new --vs diff -r old new
    cd - >/dev/null
    awk -v d="$depth" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" -v dt="$b_time" \
        -v dlo="$b_lo" -v dhi="$b_hi" 'BEGIN {
        printf "%-7d %.3f (%.3f-%.3f)    %.3f (%.3f-%.3f)    %.3f%s\n", d, pt, plo, phi, dt, dlo,
            dhi, 1000 * pt / d, d == 2000 ? (pt <= 1.0 ? "   goal <= 1 s met" : "   goal <= 1 s NOT met") : ""
    }'
done
