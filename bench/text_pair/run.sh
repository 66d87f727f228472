#!/usr/bin/env bash
# Times pelmoraw-cli against diff -y -W 230 on a generated 200,000-line
# C++-like pair (code page 932, about 1% of the lines edited, inserted or
# deleted), both pinned with taskset to one core and to two cores, and not
# pinned, runs interleaved. Prints per row the median and min-max of wall time, the
# median peak memory of both and the time ratio with its goal, then peak
# memory against the listing's bytes for pelmoraw-cli (which streams its
# rows) and the desktop program (which keeps the listing), run offscreen on a
# compare document.
#
#   bench/text_pair/run.sh [BUILD_DIR] [RUNS]
#   LINES=N     lines of the old file (default 200000)
# Goals: time ratio <= 0.50 on every row; pelmoraw-cli's CPU time on every
# core <= 1.3 x its CPU time on one; pelmoraw-cli peak <= 0.5 x the
# listing's bytes, the desktop program's <= 1.0 x.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" taskset
runs="${2:-7}"
lines="${LINES:-200000}"
python3 "$here/make_pair.py" "$work" "$lines" 1
old="$work/old.cpp"
new="$work/new.cpp"
listing_bytes=$("$cli" --encoding cp932 "$old" "$new" | wc -c || true)
echo "pair: $lines old lines, $(($(wc -c <"$old") / 1024)) KiB each side;" \
    "listing $((listing_bytes / 1024)) KiB; $runs runs each, interleaved"
# Warm the page cache for both before timing.
diff -y -W 230 "$old" "$new" >/dev/null || true

printf "%-6s %-26s %-26s %-6s %-16s %-21s %s\n" cores "pelmoraw-cli s (min-max)" \
    "diff -y s (min-max)" ratio goal "peak KiB cli / diff" "cli CPU s"
cli_peak=0
one_cpu=""
while read -r cpus; do
    pin=()
    [[ "$cpus" != all ]] && pin=(taskset -c "$cpus")
    interleave "$runs" "${pin[@]}" "$cli" --encoding cp932 "$old" "$new" \
        --vs "${pin[@]}" diff -y -W 230 "$old" "$new"
    cli_peak=$(awk -v a="$cli_peak" -v b="$a_peak" 'BEGIN { print (b > a) ? b : a }')
    label="$("${pin[@]}" nproc)"
    [[ "$cpus" == all ]] && label="$label*"
    [[ "$cpus" == "$one_core" ]] && one_cpu="$a_cpu"
    awk -v n="$label" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" \
        -v dt="$b_time" -v dlo="$b_lo" -v dhi="$b_hi" -v pm="$a_peak" -v dm="$b_peak" \
        -v pc="$a_cpu" 'BEGIN {
        r = dt > 0 ? pt / dt : 0
        printf "%-6s %.3f (%.3f-%.3f)    %.3f (%.3f-%.3f)    %-6.2f <= 0.50 %-7s %-21s %.2f\n",
            n, pt, plo, phi, dt, dlo, dhi, r, r <= 0.50 ? "met" : "NOT met", pm " / " dm, pc
    }'
done < <(cpu_sets)
echo "(* not pinned)"
awk -v one="$one_cpu" -v all="$a_cpu" 'BEGIN { r = one > 0 ? all / one : 0
    printf "CPU time on every core / on one core: %.2f (goal <= 1.3 %s)\n", r,
        r <= 1.3 ? "met" : "NOT met" }'

"$cli" --save-cmp "$work/pair.cmp" "$old" "$new"
desktop="$(desktop_peak "$build/bin/Pelmoraw" "$work/pair.cmp")"
peak_lines "$listing_bytes" "$cli_peak" "$desktop"
