#!/usr/bin/env bash
# Fails when the engine includes an operating-system header: reading files,
# listing folders, mapping pages and saving are platform/ services.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys/[^>]*|unistd\.h|fcntl\.h|dirent\.h|sched\.h|pthread\.h|signal\.h|poll\.h|termios\.h|dlfcn\.h)>'
if found=$(grep -nE "$pattern" engine/*.cpp engine/*.h engine/*.inc 2>/dev/null); then
  echo "operating-system headers in engine/ (use a platform/ service):" >&2
  echo "$found" >&2
  exit 1
fi
