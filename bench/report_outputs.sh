#!/usr/bin/env bash
# The outputs beside the listing on a 200,000-line pair, a 1,000,000-line pair
# (listing and page only) and a 5,000-file tree:
# pelmoraw-cli writing the listing, then also the web page (--html), the step
# counts (--csv), and the short listings (--changes-only, --summary-only).
# Per row the median and min-max wall time, the median peak memory, and the
# page's peak against the listing run's: for the pairs goal <= 1.10 (the page
# is made row by row, so it adds a fixed amount whatever the length); for the
# tree the difference, which the pairs compared ahead while the slower writer
# catches up make (the pipeline bounds them at 64 MiB). Then, when
# Chromium is installed, how long the browser takes to show the first screen
# of the pair's page (one run, headless).
#
#   bench/report_outputs.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/lib.sh"
bench_start "${1:-}"
runs="${2:-5}"
python3 "$here/text_pair/make_pair.py" "$work/pair" 200000 1
python3 "$here/text_pair/make_pair.py" "$work/long" 1000000 1
python3 "$here/dir_tree/gen_tree.py" "$work/tree" >/dev/null

# Median and min-max seconds and median peak KiB of $runs runs of a command.
timed() {
    local i
    : >"$work/runs"
    for ((i = 0; i < runs; i++)); do measure "$@" >>"$work/runs"; done
    read -r t_time t_lo t_hi < <(cut -d' ' -f1 "$work/runs" | stats)
    read -r t_peak _ _ < <(cut -d' ' -f2 "$work/runs" | stats)
}

for input in pair long tree; do
    outputs=(listing html csv changes-only summary-only)
    case "$input" in
        pair) operands=("$work/pair/old.cpp" "$work/pair/new.cpp") ;;
        long) operands=("$work/long/old.cpp" "$work/long/new.cpp") outputs=(listing html) ;;
        tree) operands=("$work/tree/old" "$work/tree/new") ;;
    esac
    "$cli" "${operands[@]}" >/dev/null 2>&1 || true  # warm the page cache
    echo "$input: listing $("$cli" "${operands[@]}" 2>/dev/null | wc -c) bytes"
    printf "  %-22s %-26s %s\n" output "s (min-max)" "peak KiB"
    listing_peak=0
    for output in "${outputs[@]}"; do
        case "$output" in
            listing) args=() ;;
            html) args=(--html "$work/page.html") ;;
            csv) args=(--csv "$work/steps.csv") ;;
            *) args=("--$output") ;;
        esac
        timed "$cli" "${args[@]}" "${operands[@]}"
        [[ "$output" == listing ]] && listing_peak="$t_peak"
        verdict=""
        if [[ "$output" == html && "$input" != tree ]]; then
            verdict="$(awk -v p="$t_peak" -v l="$listing_peak" -v b="$(wc -c <"$work/page.html")" \
                'BEGIN { r = p / l; printf "page/listing peak %.2f goal <= 1.10 %s; page %d bytes",
                         r, r <= 1.10 ? "met" : "NOT met", b }')"
        elif [[ "$output" == html ]]; then
            # Pairs compared ahead wait for a slower writer, up to the
            # pipeline's bound (64 MiB of results), whatever the tree's size.
            verdict="$(awk -v p="$t_peak" -v l="$listing_peak" -v b="$(wc -c <"$work/page.html")" \
                'BEGIN { printf "page - listing peak %+d KiB (pairs ahead: <= 65536); page %d bytes",
                         p - l, b }')"
        fi
        printf "  %-22s %.3f (%.3f-%.3f)        %-9d %s\n" "$output" "$t_time" "$t_lo" "$t_hi" \
            "$t_peak" "$verdict"
    done
    [[ "$input" == pair ]] && cp "$work/page.html" "$work/pair.html"
done

browser="$(command -v chromium || command -v chromium-browser || true)"
if [[ -n "$browser" ]]; then
    flags=(--headless --disable-gpu --no-first-run --disable-background-networking
           --disable-component-update --disable-sync --user-data-dir="$work/profile"
           --screenshot="$work/shot.png" --window-size=1400,900)
    [[ "$(id -u)" -eq 0 ]] && flags+=(--no-sandbox)
    t0=$EPOCHREALTIME
    "$browser" "${flags[@]}" "file://$work/pair.html" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "chromium: the pair page'"'"'s first screen in %.1f s\n", b - a }'
else
    echo "chromium is not installed: the page is not opened"
fi
