#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, in a build folder of
# their own, and runs each for a bounded time on the seeds in
# tests/fuzz/corpus. Inputs that break a target are kept in the build folder
# (crash-*, leak-*, timeout-*).
#
# usage: scripts/fuzz.sh [seconds per target, default 60] [build folder, default build-fuzz]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
build="$(realpath -m "${2:-$root/build-fuzz}")"

CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
for pair in stats_codec:stats stats_file:stats journal_file:stats defaults_file:defaults results_codec:results; do
  target="${pair%%:*}"
  seeds="$root/tests/fuzz/corpus/${pair##*:}"
  mkdir -p "$work/$target"
  echo "fuzz_$target: ${seconds} s"
  if (cd "$work" && TMPDIR="$work" "$build/fuzz_$target" -max_total_time="$seconds" \
        -dict="$root/tests/fuzz/json.dict" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/" -print_final_stats=1 "$work/$target" "$seeds") \
      >"$work/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$work/$target.log" || true
  else
    tail -n 60 "$work/$target.log"
    status=1
  fi
done
exit "$status"
