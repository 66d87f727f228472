#!/usr/bin/env bash
# How pelmoraw-cli's time and peak memory grow with the size of the pair:
# generated pairs of 10,000, 100,000 and 1,000,000 lines (as in run.sh,
# about 1% edited), diff -y -W 230 beside it, runs interleaved. Prints the
# median time and peak memory per size and the growth exponent between
# sizes (1.0 is linear), fitted on the log-log line through all three.
#
#   bench/text_pair/scaling.sh [BUILD_DIR] [RUNS]
#   SIZES="10000 100000 1000000"   the sizes, smallest first
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}"
runs="${2:-5}"
sizes="${SIZES:-10000 100000 1000000}"
: >"$work/table"
for n in $sizes; do
    python3 "$here/make_pair.py" "$work/$n" "$n" 1
    old="$work/$n/old.cpp"
    new="$work/$n/new.cpp"
    diff -y -W 230 "$old" "$new" >/dev/null || true
    interleave "$runs" "$cli" --encoding cp932 "$old" "$new" --vs diff -y -W 230 "$old" "$new"
    echo "$n $a_time $a_peak $b_time $b_peak" >>"$work/table"
    rm -rf "${work:?}/$n"
done

awk '
function slope(col,    i, sx, sy, sxx, sxy, x, y) {
    sx = sy = sxx = sxy = 0
    for (i = 1; i <= rows; ++i) {
        x = log(v[i, 1]); y = log(v[i, col])
        sx += x; sy += y; sxx += x * x; sxy += x * y
    }
    return (rows * sxy - sx * sy) / (rows * sxx - sx * sx)
}
{ ++rows; for (c = 1; c <= 5; ++c) v[rows, c] = $c }
END {
    printf "%-9s %-10s %-12s %-10s %-12s %s\n", "lines", "cli s", "cli KiB", "diff s", "diff KiB", "time ratio"
    for (i = 1; i <= rows; ++i)
        printf "%-9d %-10.3f %-12d %-10.3f %-12d %.2f\n", v[i, 1], v[i, 2], v[i, 3], v[i, 4], v[i, 5],
            (v[i, 4] > 0 ? v[i, 2] / v[i, 4] : 0)
    for (i = 2; i <= rows; ++i)
        printf "growth %d -> %d lines: time exponent %.2f (diff %.2f), memory exponent %.2f (diff %.2f)\n",
            v[i - 1, 1], v[i, 1], log(v[i, 2] / v[i - 1, 2]) / log(v[i, 1] / v[i - 1, 1]),
            log(v[i, 4] / v[i - 1, 4]) / log(v[i, 1] / v[i - 1, 1]),
            log(v[i, 3] / v[i - 1, 3]) / log(v[i, 1] / v[i - 1, 1]),
            log(v[i, 5] / v[i - 1, 5]) / log(v[i, 1] / v[i - 1, 1])
    if (rows > 2)
        printf "fitted over all sizes: time exponent %.2f (diff %.2f), memory exponent %.2f (diff %.2f)\n",
            slope(2), slope(4), slope(3), slope(5)
}' "$work/table"
