# Shared by the benchmark scripts (sourced): the start-up, one timed run,
# statistics over runs, and the desktop program's peak memory on a compare
# document against the listing's bytes.

# The start-up: sets build (the build folder given as $1, else the tree's
# build/, made absolute), cli (its pelmoraw-cli, which must be built) and
# work (a scratch folder removed on exit); each further argument names a
# command the benchmark cannot run without.
bench_start() {
    local tool
    build="${1:-$(dirname "${BASH_SOURCE[0]}")/../build}"
    [[ -x "$build/bin/pelmoraw-cli" ]] || { echo "no $build/bin/pelmoraw-cli: build first" >&2; exit 2; }
    build="$(cd "$build" && pwd)"
    cli="$build/bin/pelmoraw-cli"
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
    done
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
}

# One run of a command: prints "seconds peak_kib cpu_seconds". Peak resident
# memory from /usr/bin/time; wall time and CPU time (user and system, every
# thread, to the microsecond: a run of the 200,000-line pair takes some
# 70 ms) from the system's account of the finished child. Exit status 1
# ("differences found") is what the compared programs give here; any other
# fails.
measure() {
    python3 - "$@" <<'EOF'
import os, subprocess, sys, tempfile, time
with tempfile.NamedTemporaryFile("r") as peak:
    t0 = time.perf_counter()
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak.name] + sys.argv[1:],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    t1 = time.perf_counter()
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit(code if code > 0 else 1)
    kib = peak.read().split()[-1]
print(f"{t1 - t0:.4f} {kib} {usage.ru_utime + usage.ru_stime:.4f}")
EOF
}

# Runs two commands in turn, $1 times each: the command, "--vs", the other.
# Sets a_time a_lo a_hi a_peak a_cpu for the first (median, min and max
# seconds, median peak KiB, median CPU seconds) and b_time b_lo b_hi b_peak
# b_cpu for the other.
interleave() {
    local runs="$1" i
    shift
    local -a a=() b=()
    while [[ "$1" != --vs ]]; do
        a+=("$1")
        shift
    done
    shift
    b=("$@")
    : >"$work/a"
    : >"$work/b"
    for ((i = 0; i < runs; i++)); do
        measure "${a[@]}" >>"$work/a"
        measure "${b[@]}" >>"$work/b"
    done
    read -r a_time a_lo a_hi < <(cut -d' ' -f1 "$work/a" | stats)
    read -r b_time b_lo b_hi < <(cut -d' ' -f1 "$work/b" | stats)
    read -r a_peak _ _ < <(cut -d' ' -f2 "$work/a" | stats)
    read -r b_peak _ _ < <(cut -d' ' -f2 "$work/b" | stats)
    read -r a_cpu _ _ < <(cut -d' ' -f3 "$work/a" | stats)
    read -r b_cpu _ _ < <(cut -d' ' -f3 "$work/b" | stats)
}

# "median min max" of a column of numbers on stdin.
stats() {
    sort -g | awk '{ v[NR] = $1 } END {
        m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%s %s %s\n", m, v[1], v[NR] }'
}

# The CPU sets of the rows: one core, two cores, and "all" for a run that is
# not pinned at all. BENCH_CPU=N pins to core N and N,N+1 instead of 0 and
# 0,1 (on a shared machine, cores others are not pinned to).
one_core="${BENCH_CPU:-0}"
two_cores="$one_core,$((one_core + 1))"
cpu_sets() {
    echo "$one_core"
    (($(nproc) >= 2)) && echo "$two_cores"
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

# The memory lines: peak against the listing's bytes for pelmoraw-cli (goal
# <= 0.5, it streams its rows) and the desktop program (goal <= 1.0, it keeps
# them). $1 the listing's bytes, $2 pelmoraw-cli's peak KiB, $3 the desktop
# program's (empty: not built).
peak_lines() {
    awk -v lb="$1" -v cm="$2" -v dm="${3:-0}" 'BEGIN {
        r = cm * 1024 / lb
        printf "peak / listing bytes  pelmoraw-cli %.2f  goal <= 0.50 %s  (%d KiB)\n", r,
            r <= 0.5 ? "met" : "NOT met", cm
        if (dm > 0) {
            r = dm * 1024 / lb
            printf "peak / listing bytes  desktop      %.2f  goal <= 1.00 %s  (%d KiB)\n", r,
                r <= 1.0 ? "met" : "NOT met", dm
        } else {
            print "desktop program not measured (not built)"
        }
    }'
}
