# Shared by the benchmark scripts (sourced): one timed run, statistics over
# runs, and the desktop program's peak memory on a compare document.

# One run of a command: prints "seconds peak_kib". Wall time from the
# shell's clock, peak resident memory from /usr/bin/time. Exit status 1
# ("differences found") is what the compared programs give here.
measure() {
    local out t0 t1
    out="$(mktemp)"
    t0=$EPOCHREALTIME
    /usr/bin/time -f "%M" -o "$out" "$@" >/dev/null 2>/dev/null || [[ $? -eq 1 ]]
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v b="$t1" -v m="$(tail -n 1 "$out")" 'BEGIN { printf "%.4f %d\n", b - a, m }'
    rm -f "$out"
}

# "median min max" of a column of numbers on stdin.
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s %s %s\n", m, v[1], v[NR] }'
}

# The CPU sets of the rows: one core, two cores, and "all" for a run that is
# not pinned at all.
cpu_sets() {
    echo "0"
    (($(nproc) >= 2)) && echo "0,1"
    echo "all"
    return 0
}

# Peak resident KiB of the desktop program running compare document CMP on
# the offscreen platform, with a scratch profile; it is stopped after
# DESKTOP_SECONDS (default 8), long after the compare is done. Prints
# nothing when the program or its platform is missing.
desktop_peak() {
    local program="$1" cmp="$2" home out
    [[ -x "$program" ]] || return 0
    home="$(mktemp -d)"
    out="$(mktemp)"
    HOME="$home" XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home" QT_QPA_PLATFORM=offscreen \
        /usr/bin/time -v -o "$out" timeout -s TERM "${DESKTOP_SECONDS:-8}" "$program" "$cmp" \
        >/dev/null 2>&1 || true
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$out"
    rm -rf "$home" "$out"
}
