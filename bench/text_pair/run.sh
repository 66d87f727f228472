#!/usr/bin/env bash
# Times pelmoraw-cli against diff -y on a generated 200,000-line C++-like pair
# (code page 932, about 1% of the lines edited, inserted or deleted).
#
# usage: bench/text_pair/run.sh [PELMORAW_CLI]
#   RUNS=N      runs of each program (default 5)
#   LINES=N     lines of the old file (default 200000)
#   BENCH_DIR   where the pair is written (default: a temporary folder)
# Goals: median time ratio <= 1.0; peak memory <= 2 x the listing's bytes.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
cli="${1:-${PELMORAW_CLI:-}}"
if [[ -z "$cli" ]]; then
    for c in "$repo"/build/bin/pelmoraw-cli "$repo"/build-*/bin/pelmoraw-cli; do
        if [[ -x "$c" ]]; then cli="$c"; break; fi
    done
fi
[[ -x "$cli" ]] || { echo "pelmoraw-cli not found; build first or pass its path" >&2; exit 2; }
runs="${RUNS:-5}"
lines="${LINES:-200000}"
dir="${BENCH_DIR:-}"
if [[ -z "$dir" ]]; then
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
fi

python3 "$here/make_pair.py" "$dir" "$lines" 1
old="$dir/old.cpp"
new="$dir/new.cpp"

# One timed run: prints "seconds peak_kib". Wall time from the shell's clock
# (microseconds); peak resident memory from /usr/bin/time.
measure() {
    local t0 t1 mem
    t0=$EPOCHREALTIME
    /usr/bin/time -f '%e %M' -o "$dir/time.txt" "$@" >/dev/null || true
    t1=$EPOCHREALTIME
    mem=$(tail -n 1 "$dir/time.txt" | awk '{print $2}')
    awk -v a="$t0" -v b="$t1" -v m="$mem" 'BEGIN { printf "%.4f %d\n", b - a, m }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$dir/cli.txt"
: >"$dir/diff.txt"
for ((i = 0; i < runs; ++i)); do
    measure "$cli" --encoding cp932 "$old" "$new" >>"$dir/cli.txt"
    measure diff -y -W 230 "$old" "$new" >>"$dir/diff.txt"
done

listing_bytes=$("$cli" --encoding cp932 "$old" "$new" | wc -c || true)
cli_time=$(awk '{print $1}' "$dir/cli.txt" | median)
diff_time=$(awk '{print $1}' "$dir/diff.txt" | median)
cli_mem=$(awk '{print $2}' "$dir/cli.txt" | sort -n | tail -n 1)
diff_mem=$(awk '{print $2}' "$dir/diff.txt" | sort -n | tail -n 1)

awk -v ct="$cli_time" -v dt="$diff_time" -v cm="$cli_mem" -v dm="$diff_mem" \
    -v lb="$listing_bytes" -v runs="$runs" -v lines="$lines" 'BEGIN {
    printf "pair: %d old lines, %d runs each\n", lines, runs
    printf "pelmoraw-cli  median %.3f s  peak %.1f MiB\n", ct, cm / 1024
    printf "diff -y       median %.3f s  peak %.1f MiB\n", dt, dm / 1024
    printf "listing       %.1f MiB (%d bytes)\n", lb / 1048576, lb
    ratio = ct / dt
    memratio = cm * 1024 / lb
    printf "time ratio (cli / diff)        %.2f  goal <= 1.00  %s\n", ratio, ratio <= 1.0 ? "met" : "NOT met"
    printf "peak memory / listing bytes    %.2f  goal <= 2.00  %s\n", memratio, memratio <= 2.0 ? "met" : "NOT met"
}'
