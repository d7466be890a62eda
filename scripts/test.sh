#!/usr/bin/env bash
# Installs what is missing, builds Velquist and runs the whole test suite.
# Tests that need an X server start their own Xvfb; the others run on Qt's
# offscreen platform.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "${VELQUIST_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)" --timeout 600
