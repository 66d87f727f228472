#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what the repo's .clang-format gives.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
status=0
while IFS= read -r f; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h' | grep -v '^examples/')
exit $status
