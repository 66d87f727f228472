#!/usr/bin/env bash
# Times pelmoraw-cli writing a listing of a few hundred thousand rows, plain,
# coloured and as raw code page 932, and reports peak memory.
# Usage: bench/cli_listing.sh [BUILD_DIR] [LINES]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_start "${1:-${PELMORAW_BUILD_DIR:-}}"
lines="${2:-200000}"

python3 - "$work" "$lines" <<'PY'
import random, sys
work, n = sys.argv[1], int(sys.argv[2])
random.seed(1)
old, new = [], []
for i in range(n):
    line = "line %d value = %d; // コメント %d" % (i, random.randint(0, 1000), i % 7)
    old.append(line)
    r = random.random()
    if r < 0.05: new.append(line.replace("value", "valve"))
    elif r < 0.07: pass
    elif r < 0.09: new += [line, "inserted %d" % i]
    else: new.append(line)
for name, rows in (("old.txt", old), ("new.txt", new)):
    open("%s/%s" % (work, name), "wb").write(("\n".join(rows) + "\n").encode("cp932"))
PY

for args in "--color=never" "--color=always" "--encoding=cp932"; do
  /usr/bin/time -q -f "$args: %e s, %M KB peak" "$cli" $args "$work/old.txt" "$work/new.txt" \
    >/dev/null || [ $? -eq 1 ]
done
