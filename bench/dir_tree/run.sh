#!/usr/bin/env bash
# Directory benchmark: pelmoraw-cli against diff -r on a generated tree pair
# of 5,000 source files, both pinned with taskset to one core, two cores and
# every core, runs interleaved. Prints per row the median and min-max of wall
# time and the median peak memory of both, and the time ratio with its goal
# (pelmoraw-cli / diff at most 2.0 on one core, 1.0 on every core); then peak
# memory against the listing's bytes for pelmoraw-cli (goal <= 0.5, it
# streams its rows) and the desktop program (goal <= 1.0, it keeps them), run
# offscreen on a compare document.
#
#   bench/dir_tree/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" taskset
runs="${2:-7}"
python3 "$here/gen_tree.py" "$work"
echo "tree: $(find "$work/old" -type f | wc -l) old files, $(find "$work/new" -type f | wc -l) new files"

all="$(nproc)"
# Warm the page cache for both before timing.
"$cli" --encoding cp932 "$work/old" "$work/new" >/dev/null 2>&1 || true
diff -r "$work/old" "$work/new" >/dev/null 2>&1 || true

printf "%-6s %-28s %-28s %-7s %s\n" cores "pelmoraw-cli s (min-max)" "diff -r s (min-max)" ratio goal
for cpus in "0" "0,1" "0-$((all - 1))"; do
    case "$cpus" in
        0) n=1 goal=2.0 ;;
        0,1) n=2 goal="" ;;
        *) n=$all goal=1.0 ;;
    esac
    interleave "$runs" taskset -c "$cpus" "$cli" --encoding cp932 "$work/old" "$work/new" \
        --vs taskset -c "$cpus" diff -r "$work/old" "$work/new"
    awk -v n="$n" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" -v dt="$b_time" -v dlo="$b_lo" \
        -v dhi="$b_hi" -v pm="$a_peak" -v dm="$b_peak" -v goal="$goal" 'BEGIN {
        r = dt > 0 ? pt / dt : 0
        verdict = goal == "" ? "-" : sprintf("<= %s %s", goal, r <= goal + 0 ? "met" : "NOT met")
        printf "%-6d %.3f (%.3f-%.3f)%6s %.3f (%.3f-%.3f)%6s %-7.2f %s   peak %d / %d KiB\n",
            n, pt, plo, phi, "", dt, dlo, dhi, "", r, verdict, pm, dm
    }'
done

listing_bytes=$("$cli" --encoding cp932 "$work/old" "$work/new" | wc -c || true)
: >"$work/p"
for ((i = 0; i < runs; i++)); do measure "$cli" --encoding cp932 "$work/old" "$work/new" >>"$work/p"; done
read -r pm _ _ < <(cut -d' ' -f2 "$work/p" | stats)
"$cli" --save-cmp "$work/tree.cmp" "$work/old" "$work/new"
desktop="$(desktop_peak "$build/bin/Pelmoraw" "$work/tree.cmp")"
echo "listing $((listing_bytes / 1024)) KiB"
peak_lines "$listing_bytes" "$pm" "$desktop"
