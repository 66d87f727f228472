#!/usr/bin/env bash
# Directory benchmark: pelmoraw-cli against diff -r on tree pairs, pinned with
# taskset to one core and two cores, and not pinned, runs interleaved:
#   small     5,000 generated source files, about 5% of them changed
#   releases  two releases of a real project (release_pair.sh: Python's
#             standard library of two versions found on this machine)
#   large     100,000 generated files of about 40 lines, 1% changed
# Prints per row the median and min-max of wall time, the median peak memory
# of both and the time ratio with its goal; per tree pair the processor time
# (user and system, every thread) on two cores and not pinned against one
# core (two cores faster than one; every core at most 1.3 times the
# processor time of one); for the large pair the time to the listing's first
# byte and the peak memory against their goals; then, for the small pair,
# peak memory against the listing's bytes for pelmoraw-cli (which streams its
# rows) and the desktop program (which keeps them), offscreen on a compare
# document.
#
#   bench/dir_tree/run.sh [BUILD_DIR] [RUNS]
#   TREES="small releases large"   the tree pairs to time (default all three)
#   RELEASE_OLD=DIR RELEASE_NEW=DIR the two releases (see release_pair.sh)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" taskset python3
runs="${2:-7}"
trees="${TREES:-small releases large}"

# Goals of the time ratio against diff -r on one core, two cores and every
# core ("-" for none).
goals() {
    case "$1" in
        large) echo "1.0 - 0.5" ;;
        *) echo "0.8 0.6 0.4" ;;
    esac
}

make_trees() {
    case "$1" in
        small) python3 "$here/gen_tree.py" "$work/$1" ;;
        releases) "$here/release_pair.sh" "$work/$1" || return 1 ;;
        large) python3 "$here/gen_tree.py" "$work/$1" 100000 40 1 ;;
    esac
}

# One tree pair: a row per processor set, the processor time lines, and for
# the large pair the first byte and the peak memory.
time_trees() {
    local name="$1" old="$work/$1/old" new="$work/$1/new" cpus pin label goal n=0
    local -a goal_of
    read -r -a goal_of < <(goals "$name")
    echo
    echo "$name: $(find "$old" -type f | wc -l) old files, $(find "$new" -type f | wc -l) new" \
        "files, $(diff -rq "$old" "$new" | wc -l) that differ; $runs runs each, interleaved"
    # Warm the page cache for both before timing.
    "$cli" --encoding cp932 "$old" "$new" >/dev/null 2>&1 || true
    diff -r "$old" "$new" >/dev/null 2>&1 || true
    printf "%-6s %-26s %-26s %-6s %-16s %s\n" cores "pelmoraw-cli s (min-max)" \
        "diff -r s (min-max)" ratio goal "peak KiB cli / diff"
    local cpu_one=0 time_one=0 peak=0
    while read -r cpus; do
        pin=()
        [[ "$cpus" != all ]] && pin=(taskset -c "$cpus")
        interleave "$runs" "${pin[@]}" "$cli" --encoding cp932 "$old" "$new" \
            --vs "${pin[@]}" diff -r "$old" "$new"
        goal="${goal_of[$n]}"
        n=$((n + 1))
        label="$("${pin[@]}" nproc)"
        [[ "$cpus" == all ]] && label="$label*"
        awk -v n="$label" -v pt="$a_time" -v plo="$a_lo" -v phi="$a_hi" -v dt="$b_time" \
            -v dlo="$b_lo" -v dhi="$b_hi" -v pm="$a_peak" -v dm="$b_peak" -v goal="$goal" 'BEGIN {
            r = dt > 0 ? pt / dt : 0
            verdict = goal == "-" ? "-" : sprintf("<= %s %s", goal, r <= goal + 0 ? "met" : "NOT met")
            printf "%-6s %.3f (%.3f-%.3f)    %.3f (%.3f-%.3f)    %-6.2f %-16s %d / %d\n",
                n, pt, plo, phi, dt, dlo, dhi, r, verdict, pm, dm
        }'
        peak=$(awk -v a="$peak" -v b="$a_peak" 'BEGIN { print (b > a) ? b : a }')
        case "$cpus" in
            "$one_core") cpu_one="$a_cpu" time_one="$a_time" ;;
            "$two_cores") awk -v t="$a_time" -v one="$time_one" -v c="$a_cpu" -v c1="$cpu_one" 'BEGIN {
                     printf "two cores: %.3f s against %.3f s on one, goal faster: %s;" \
                         " processor time %.2f s against %.2f s\n", t, one,
                         t < one ? "met" : "NOT met", c, c1 }' ;;
            all) awk -v c="$a_cpu" -v c1="$cpu_one" 'BEGIN {
                     r = c1 > 0 ? c / c1 : 0
                     printf "every core: processor time %.2f s against %.2f s on one: %.2f," \
                         " goal <= 1.30 %s\n", c, c1, r, r <= 1.3 ? "met" : "NOT met" }' ;;
        esac
    done < <(cpu_sets)
    echo "(* not pinned)"
    [[ "$name" == large ]] || return 0
    : >"$work/first"
    for ((i = 0; i < runs; i++)); do
        python3 "$here/first_byte.py" "$cli" --encoding cp932 "$old" "$new" >>"$work/first"
    done
    read -r first _ _ < <(cut -d' ' -f1 "$work/first" | stats)
    awk -v f="$first" -v p="$peak" 'BEGIN {
        printf "first listing byte %.1f ms, goal <= 50 %s; peak %d KiB, goal <= 65536 %s\n",
            f, f <= 50 ? "met" : "NOT met", p, p <= 65536 ? "met" : "NOT met" }'
}

for name in $trees; do
    if make_trees "$name" >/dev/null; then
        time_trees "$name"
    else
        echo
        echo "$name: not timed (no trees)"
    fi
    [[ "$name" == small ]] || rm -rf "${work:?}/$name"
done

[[ " $trees " == *" small "* ]] || exit 0
old="$work/small/old"
new="$work/small/new"
echo
listing_bytes=$("$cli" --encoding cp932 "$old" "$new" | wc -c || true)
: >"$work/p"
for ((i = 0; i < runs; i++)); do measure "$cli" --encoding cp932 "$old" "$new" >>"$work/p"; done
read -r pm _ _ < <(cut -d' ' -f2 "$work/p" | stats)
"$cli" --save-cmp "$work/tree.cmp" "$old" "$new"
desktop="$(desktop_peak "$build/bin/Pelmoraw" "$work/tree.cmp")"
echo "small: listing $((listing_bytes / 1024)) KiB"
peak_lines "$listing_bytes" "$pm" "$desktop"
