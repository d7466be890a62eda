#!/usr/bin/env bash
# Configures and builds Velquist into build/ (or $VELQUIST_BUILD_DIR): the
# targets named as arguments (e.g. `velquist`, the app alone), else all of
# them (the app, the test suite, benchmarks and tools).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELQUIST_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" ${1:+--target "$@"}
