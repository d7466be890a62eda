#!/usr/bin/env bash
# Installs what is missing, builds the app alone (not the tests) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" velquist
exec "${VELQUIST_BUILD_DIR:-$root/build}/velquist" "$@"
