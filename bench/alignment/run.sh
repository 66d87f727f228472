#!/usr/bin/env bash
# The minimal alignment (Align=1, --minimal) against diff and against the
# greedy walk (Align=0, the default).
#
# 1. Lines touched: D rows + A rows + 2 x C rows of pelmoraw-cli (from the
#    pair's count rows), '<' and '>' lines of diff, over real history pairs
#    (every C++ source or header a commit modified, the file before it
#    against the file after it, newest first) and over a 200,000-line pair
#    with one small edit every 150 lines (make_sparse_pair.py). diff compares
#    bytes, so pelmoraw-cli runs with case and spaces significant
#    (Upper=1 SkipSpace=0); the defaults, which ignore both, are shown too.
#    Goal: the minimal alignment within 5% of diff on both.
# 2. Time on one core (taskset -c 0), runs interleaved, median and min-max:
#    the disjoint 50,000-line pair (goal under 1 s), the 200,000-line pair
#    of text_pair and the sparse pair against diff -y -W 230 (goal: no
#    slower).
#
#   bench/alignment/run.sh [BUILD_DIR] [RUNS]
#   HISTORY_REPO=DIR  the git repository whose history gives the pairs
#                     (default: the one holding this script)
#   HISTORY_REV=REV   the newest commit looked at (default cf8b9d5, so the
#                     pairs stay the same as the history grows)
#   PAIRS=N           history pairs (default 200)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" taskset git diff
runs="${2:-5}"
repo="${HISTORY_REPO:-$here/../..}"
rev="${HISTORY_REV:-cf8b9d5}"
pairs="${PAIRS:-200}"
exact=(--set Upper=1 --set SkipSpace=0)

# Lines touched of one run of pelmoraw-cli on a pair (arguments as given).
touched() {
    { "$cli" --encoding cp932 --set CountStep=1 "$@" || [[ $? -eq 1 ]]; } | awk '
        / \*\*\* CHANGED  LINES = / { c = $6 }
        / \*\*\* ADDED    LINES = / { a = $6 }
        / \*\*\* DELETED  LINES = / { d = $6 }
        END { print a + d + 2 * c }'
}
diff_touched() { { diff "$1" "$2" || true; } | grep -c '^[<>]' || true; }

# Sums over the pairs of a folder of old-N.cpp / new-N.cpp files; one row.
# $1 the folder, $2 its label.
tally() {
    local dir="$1" label="$2" n=0 d=0 walk=0 minimal=0 walkd=0 mind=0 over=0 wover=0
    local f t p w m wd md
    for f in "$dir"/old-*.cpp; do
        t="${f/old-/new-}"
        p=$(diff_touched "$f" "$t")
        w=$(touched "${exact[@]}" "$f" "$t")
        m=$(touched "${exact[@]}" --minimal "$f" "$t")
        wd=$(touched "$f" "$t")
        md=$(touched --minimal "$f" "$t")
        ((m > 2 * p)) && over=$((over + 1))
        ((w > 2 * p)) && wover=$((wover + 1))
        d=$((d + p))
        walk=$((walk + w))
        minimal=$((minimal + m))
        walkd=$((walkd + wd))
        mind=$((mind + md))
        n=$((n + 1))
    done
    awk -v l="$label" -v n="$n" -v d="$d" -v w="$walk" -v m="$minimal" -v wd="$walkd" \
        -v md="$mind" -v over="$over" -v wover="$wover" 'BEGIN {
        r = d > 0 ? m / d : 1
        printf "%-24s %5d %8d %8d %6.3f %8d %6.3f %5d %5d %8d %8d  %s\n", l, n, d, w, w / (d ? d : 1),
            m, r, wover, over, wd, md, (r >= 0.95 && r <= 1.05) ? "met" : "NOT met"
    }'
}

mkdir -p "$work/history" "$work/sparse"
# The history pairs: every .cpp or .h file a commit modified, before and after.
k=0
while read -r commit && ((k < pairs)); do
    while read -r path && ((k < pairs)); do
        git -C "$repo" show "$commit^:$path" >"$work/history/old-$k.cpp" 2>/dev/null || continue
        git -C "$repo" show "$commit:$path" >"$work/history/new-$k.cpp"
        k=$((k + 1))
    done < <(git -C "$repo" diff-tree --no-commit-id -r --diff-filter=M --name-only "$commit^" \
        "$commit" -- '*.cpp' '*.h')
done < <(git -C "$repo" log --no-merges --format=%H "$rev")
((k > 0)) || { echo "no history pairs found in $repo at $rev" >&2; exit 2; }

python3 "$here/make_sparse_pair.py" "$work/sparse/p" 200000 150 1
mv "$work/sparse/p/old.cpp" "$work/sparse/old-0.cpp"
mv "$work/sparse/p/new.cpp" "$work/sparse/new-0.cpp"

echo "lines touched (pelmoraw-cli: D + A + 2 x C; diff: '<' and '>' lines);" \
    "walk and minimal with Upper=1 SkipSpace=0, the last two with the defaults"
printf "%-24s %5s %8s %8s %6s %8s %6s %5s %5s %8s %8s  %s\n" case pairs diff walk "/diff" \
    minimal "/diff" "w>2x" "m>2x" "walk*" "minimal*" "goal 0.95-1.05"
tally "$work/history" "history ($rev)"
tally "$work/sparse" "edit every 150 lines"
echo "(w>2x, m>2x: pairs the walk or the minimal alignment touches more than twice diff's;" \
    "* with the default Upper=0 SkipSpace=1)"

# Time on one core.
echo
mkdir -p "$work/disjoint" "$work/text"
python3 "$here/../disjoint_pair/make_pair.py" "$work/disjoint" 50000 1
python3 "$here/../text_pair/make_pair.py" "$work/text" 200000 1
printf "%-30s %-26s %-26s %-6s %s\n" "one core, $runs runs" "--minimal s (min-max)" \
    "diff -y -W 230 s (min-max)" ratio goal
timed() { # label goal old new
    local label="$1" goal="$2" old="$3" new="$4"
    interleave "$runs" taskset -c 0 "$cli" --encoding cp932 --minimal "$old" "$new" \
        --vs taskset -c 0 diff -y -W 230 "$old" "$new"
    awk -v l="$label" -v goal="$goal" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" \
        -v dt="$b_time" -v dlo="$b_lo" -v dhi="$b_hi" 'BEGIN {
        r = dt > 0 ? pt / dt : 0
        if (goal == "1s") verdict = pt < 1 ? "< 1 s met" : "< 1 s NOT met"
        else verdict = r <= 1 ? "<= 1.00 met" : "<= 1.00 NOT met"
        printf "%-30s %.3f (%.3f-%.3f)    %.3f (%.3f-%.3f)    %-6.2f %s\n", l, pt, plo, phi,
            dt, dlo, dhi, r, verdict
    }'
}
timed "disjoint 50,000-line pair" 1s "$work/disjoint/old.txt" "$work/disjoint/new.txt"
timed "200,000-line pair (text_pair)" ratio "$work/text/old.cpp" "$work/text/new.cpp"
timed "edit every 150 lines" ratio "$work/sparse/old-0.cpp" "$work/sparse/new-0.cpp"
