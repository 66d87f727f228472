#!/usr/bin/env bash
# Where pelmoraw-cli's time goes on the benchmark pair: samples with perf,
# summed by area of the program (self time of each function, kernel work
# included, helper threads too), so each area's owner sees its share.
# CPUS="0" pins the run (taskset), e.g. to see the one-core split.
#
#   bench/text_pair/profile.sh [BUILD_DIR]
#   LINES=N     lines of the old file (default 200000)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../lib.sh"
bench_start "${1:-}" perf
lines="${LINES:-200000}"
python3 "$here/make_pair.py" "$work" "$lines" 1
"$cli" --encoding cp932 "$work/old.cpp" "$work/new.cpp" >/dev/null || true
pin=()
[[ -n "${CPUS:-}" ]] && pin=(taskset -c "$CPUS")
perf record -q -F 10000 -o "$work/perf.data" -- \
    "${pin[@]}" "$cli" --encoding cp932 "$work/old.cpp" "$work/new.cpp" >/dev/null 2>&1 || true
perf report -i "$work/perf.data" --no-children --sort symbol --stdio 2>/dev/null |
    awk '/^ +[0-9.]+%/ { p = $1; sub(/%/, "", p); $1 = ""; $2 = ""; print p "\t" $0 }' |
    awk -F'\t' '
    # First match wins: kernel work is told apart by what it serves.
    function area(s) {
        if (s ~ /similarity::|LookAhead|sched_yield|finish_task_switch|LineComparer|LineKeys|MatchLines|Matcher|Similar|Score|ShorterRejects|IsClosingLine|Resynchronise/)
            return "matching"
        if (s ~ /ResultListing|RowStore|FitRow|PaintRow|FitText|FitLength|AppendBuiltRow|ReadRecord|BuildRow/)
            return "rows (lay out, keep, read back)"
        if (s ~ /ListingWriter|AppendRow|AppendText|fwrite|_IO_|new_do_write|ksys_write|vfs_write|write_null/)
            return "listing output"
        if (s ~ /TextFile|TextLines|LoadTextSide|ReadLine|ReadTextLine|IsCommentLine|Trim|Detect|Convert|ExpandTabs|memchr|ToLower|copy_to_iter|filemap|ksys_read|vfs_read|ReadWhole|FileReader/)
            return "reading and lines"
        if (s ~ /page|fault|_mm_|lru|folio|rmqueue|memcg|mem_cgroup|mas_|unmap|vma|pte|spin_unlock|list_del/)
            return "fresh memory (page faults, freeing)"
        if (s ~ /malloc|free|operator new|operator delete|_int_/)
            return "heap"
        if (s ~ /memmove|memcpy|memset|memcmp/) return "copying (memmove, memset)"
        return "other"
    }
    { share[area($2)] += $1; total += $1 }
    END {
        for (a in share) printf "%6.1f%%  %s\n", share[a] * 100 / total, a
    }' | sort -rn
