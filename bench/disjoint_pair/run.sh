#!/usr/bin/env bash
# The matcher's worst cases against diff -y, both pinned with taskset to one
# core and two cores, and on every core unpinned, runs interleaved; median and
# min-max of wall time per row.
#
# 1. A 50,000-line pair with no line in common (make_pair.py: prose-like
#    lines of the same words on both sides, none similar enough to agree):
#    every old line is searched against every new line and back, 2.5e9
#    probes, and nearly every block of lines holds one whose letters could
#    agree.
# 2. The same old file against a Japanese one (a document against its
#    translation): as many searches, but the two files' lines hardly share a
#    byte, so the searches pass whole blocks of lines by.
#    Goals for both: <= 1.0 s on one core, two cores faster than one,
#    <= 0.3 s on every core; with LINES=100000, <= 4 s on one core.
#    For every pair: CPU time on every core <= 1.3 x that on one core.
# 3. Two unrelated 20,000-line C-like files compared with SameLineComp =
#    999999: every candidate is confirmed with a window of the rest of the
#    file. No goal; shows that windows cost no copy per probe.
#
# The listings must be what they were before the matcher was made fast. For
# the default pairs the script knows the listing's digest from then; for other
# sizes give REFERENCE_CLI, an older pelmoraw-cli, and the script runs it
# once (slowly) to compare.
#
#   bench/disjoint_pair/run.sh [BUILD_DIR] [RUNS]
#   LINES=N         lines of each side of the first two pairs (default 50000)
#   WINDOW_LINES=N  lines of each side of the third pair (default 20000; 0 skips it)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" taskset
runs="${2:-3}"
lines="${LINES:-50000}"
window_lines="${WINDOW_LINES:-20000}"

# The listings of the default pairs before the change (md5 of pelmoraw-cli's
# listing, run in the pair's folder with the arguments below), by lines.
declare -A known_digest=([50000]=675ce2f05ef262cb3a54c7a810fbe01d)
declare -A known_translated_digest=([50000]=0e860d18aeb17690999d18230962961d
    [100000]=237e4ee6fc991c8ddfbda379ef658bea)
known_window_lines=20000
known_window_digest=526e4cb85acdb257d645dd715d0db70e

# The goal on one core: 1 s for 50,000 lines a side, 4 s for 100,000.
goal1=""
[[ "$lines" == 50000 ]] && goal1=1.0
[[ "$lines" == 100000 ]] && goal1=4
goalall=""
[[ "$lines" == 50000 ]] && goalall=0.3

# Times one case: table rows for every CPU set. $1 title, $2 goal for one
# core, $3 goal for every core (empty: none; on two cores the goal, when
# there is one, is to be faster than on one), then the pelmoraw-cli
# arguments; diff -y -W 230 gets the last two.
table() {
    local title="$1" goalone="$2" goalevery="$3"
    shift 3
    local args=("$@")
    local old="${args[-2]}" new="${args[-1]}" one="" one_cpu=""
    echo "$title"
    printf "%-6s %-28s %-26s %-8s %-8s %s\n" cores "pelmoraw-cli s (min-max)" "diff -y s (min-max)" \
        ratio "CPU s" goal
    while read -r cpus; do
        local pin=()
        [[ "$cpus" != all ]] && pin=(taskset -c "$cpus")
        interleave "$runs" "${pin[@]}" "$cli" "${args[@]}" --vs "${pin[@]}" diff -y -W 230 "$old" "$new"
        local n verdict=""
        n="$("${pin[@]}" nproc)"
        case "$cpus" in
            "$one_core")
                one="$a_time"
                one_cpu="$a_cpu"
                [[ -n "$goalone" ]] && verdict="$(awk -v t="$a_time" -v g="$goalone" \
                    'BEGIN { printf "<= %s s %s", g, (t <= g + 0) ? "met" : "NOT met" }')"
                ;;
            "$two_cores")
                [[ -n "$goalone" ]] && verdict="$(awk -v t="$a_time" -v o="$one" \
                    'BEGIN { printf "< one core %s", (t < o + 0) ? "met" : "NOT met" }')"
                ;;
            all)
                n="$n*"
                [[ -n "$goalevery" ]] && verdict="$(awk -v t="$a_time" -v g="$goalevery" \
                    'BEGIN { printf "<= %s s %s", g, (t <= g + 0) ? "met" : "NOT met" }')"
                ;;
        esac
        awk -v n="$n" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" -v dt="$b_time" -v dlo="$b_lo" \
            -v dhi="$b_hi" -v pc="$a_cpu" -v verdict="$verdict" 'BEGIN {
            printf "%-6s %8.3f (%.3f-%.3f)   %7.3f (%.3f-%.3f)   %7.0fx %8.2f %s\n",
                n, pt, plo, phi, dt, dlo, dhi, (dt > 0) ? pt / dt : 0, pc, verdict
        }'
    done < <(cpu_sets)
    echo "(* not pinned)"
    awk -v one="$one_cpu" -v all="$a_cpu" 'BEGIN { r = one > 0 ? all / one : 0
        printf "CPU time on every core / on one core: %.2f (goal <= 1.3 %s)\n", r,
            r <= 1.3 ? "met" : "NOT met" }'
}

# Is pelmoraw-cli's listing what it was? $1 digest known for this pair (or
# empty), then the arguments.
same_listing() {
    local known="$1"
    shift
    local now
    now="$("$cli" "$@" | md5sum | cut -d' ' -f1)" || true
    if [[ -n "$known" ]]; then
        [[ "$now" == "$known" ]] && echo "listing: identical to the one before the change" ||
            echo "listing: DIFFERENT from the one before the change ($now)"
    elif [[ -n "${REFERENCE_CLI:-}" ]]; then
        local then
        then="$("$REFERENCE_CLI" "$@" | md5sum | cut -d' ' -f1)" || true
        [[ "$now" == "$then" ]] && echo "listing: identical to $REFERENCE_CLI's" ||
            echo "listing: DIFFERENT from $REFERENCE_CLI's"
    else
        echo "listing: not checked (no digest known for this size; set REFERENCE_CLI)"
    fi
}

mkdir -p "$work/disjoint" "$work/translated"
python3 "$here/make_pair.py" "$work/disjoint" "$lines" 1
python3 "$here/make_pair.py" "$work/translated" "$lines" 1 translated
cd "$work/disjoint"
table "disjoint pair: $lines lines a side, $runs runs each, interleaved" "$goal1" "$goalall" \
    --encoding cp932 old.txt new.txt
same_listing "${known_digest[$lines]:-}" --encoding cp932 old.txt new.txt

cd "$work/translated"
echo
table "a document against its translation: $lines lines a side, $runs runs each, interleaved" \
    "$goal1" "$goalall" --encoding cp932 old.txt new.txt
same_listing "${known_translated_digest[$lines]:-}" --encoding cp932 old.txt new.txt

if ((window_lines > 0)); then
    mkdir -p "$work/window"
    python3 "$here/../text_pair/make_pair.py" "$work/window/a" "$window_lines" 1
    python3 "$here/../text_pair/make_pair.py" "$work/window/b" "$window_lines" 2
    cd "$work/window"
    mv a/old.cpp old.cpp
    mv b/old.cpp new.cpp
    echo
    table "two unrelated C-like files, $window_lines lines a side, SameLineComp=999999" "" "" \
        --encoding cp932 --set SameLineComp=999999 old.cpp new.cpp
    known=""
    [[ "$window_lines" == "$known_window_lines" ]] && known="$known_window_digest"
    same_listing "$known" --encoding cp932 --set SameLineComp=999999 old.cpp new.cpp
fi
