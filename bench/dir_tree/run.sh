#!/usr/bin/env bash
# Directory benchmark: pelmoraw-cli against diff -r on a generated tree pair
# of 5,000 source files. Prints the medians of wall time and peak memory of
# both and their ratios (goal: pelmoraw-cli / diff at most 1.0).
#
#   bench/dir_tree/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
runs="${2:-5}"
cli="$build/bin/pelmoraw-cli"
[[ -x "$cli" ]] || { echo "no $cli: build first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/gen_tree.py" "$work"
echo "tree: $(find "$work/old" -type f | wc -l) old files, $(find "$work/new" -type f | wc -l) new files"

# One run: wall seconds and peak resident kilobytes. Exit status 1 means
# "differences found" for both programs and is expected.
measure() {
    local out="$work/time.$$"
    /usr/bin/time -f "%e %M" -o "$out" "$@" >/dev/null 2>/dev/null || [[ $? -eq 1 ]]
    cat "$out"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Warm the page cache for both before timing.
"$cli" --encoding cp932 "$work/old" "$work/new" >/dev/null 2>&1 || true
diff -r "$work/old" "$work/new" >/dev/null 2>&1 || true

: >"$work/p" ; : >"$work/d"
for ((i = 0; i < runs; i++)); do
    measure "$cli" --encoding cp932 "$work/old" "$work/new" >>"$work/p"
    measure diff -r "$work/old" "$work/new" >>"$work/d"
done

pt=$(cut -d' ' -f1 "$work/p" | median); pm=$(cut -d' ' -f2 "$work/p" | median)
dt=$(cut -d' ' -f1 "$work/d" | median); dm=$(cut -d' ' -f2 "$work/d" | median)
echo "pelmoraw-cli: median ${pt}s, peak ${pm} KiB"
echo "diff -r:      median ${dt}s, peak ${dm} KiB"
awk -v a="$pt" -v b="$dt" -v c="$pm" -v d="$dm" 'BEGIN {
    printf "time ratio (pelmoraw-cli / diff): %.2f\n", (b > 0 ? a / b : 0)
    printf "peak memory ratio:                %.2f\n", (d > 0 ? c / d : 0)
}'
