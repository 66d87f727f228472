#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) into build-fuzz/ and runs each one.
#   scripts/fuzz.sh                  every harness for 10 minutes each
#   scripts/fuzz.sh --time 3600 ini_file
#   scripts/fuzz.sh --runs 20000     a fixed number of executions (CI)
# New inputs that reach new code go to build-fuzz/corpus/NAME, seeded from
# the committed fuzz/corpus/NAME; crashes are written to build-fuzz/crashes/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_FUZZ_BUILD_DIR:-$root/build-fuzz}"
limit=(-max_total_time=600)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
cxx="$(command -v clang++ || command -v clang++-14 || true)"
cc="$(command -v clang || command -v clang-14 || true)"
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ is not installed" >&2; exit 1; }
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" \
  -DPELMORAW_FUZZ=ON -DPELMORAW_GUI=OFF -DPELMORAW_TESTS=OFF -DPELMORAW_WERROR=ON >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$root"/fuzz/*_fuzz.cpp; do n="$(basename "$f" .cpp)"; targets+=("${n%_fuzz}"); done
fi
cmake --build "$build" -j"${PELMORAW_JOBS:-$(nproc)}" \
  --target "${targets[@]/#/fuzz_}" >&2
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  mkdir -p "$work"
  [ -d "$root/fuzz/corpus/$t" ] || { echo "fuzz.sh: no seed inputs in fuzz/corpus/$t" >&2; status=1; continue; }
  echo "== $t" >&2
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/bin/fuzz_$t" "${limit[@]}" -max_len=65536 -artifact_prefix="$build/crashes/$t-" \
      -print_final_stats=1 "$work" "$root/fuzz/corpus/$t" 2>"$build/$t.log"; then
    tail -n 40 "$build/$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+ *DONE" "$build/$t.log" >&2 || true
  fi
done
exit $status
