#!/usr/bin/env bash
# Configures and builds into build/ (or $PELMORAW_BUILD_DIR); extra arguments go to cmake.
# Installs nothing: run-example.sh and test.sh install what a fresh machine lacks.
# PELMORAW_JOBS caps the parallel compile jobs (default: every core).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELMORAW_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" "$@" >/dev/null
cmake --build "$build" -j"${PELMORAW_JOBS:-$(nproc)}" >&2
