#!/bin/sh
# Builds the remote-values parser fuzzer with clang and runs it for a bounded time.
# Usage: tests/fuzz/run_remote_config_fuzz.sh [seconds, default 60]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMISCHIEF_FUZZ=ON \
  -DMISCHIEF_TESTS=OFF -DMISCHIEF_BENCH=OFF -DMISCHIEF_DESKTOP=OFF >/dev/null
ninja -C "$build" fuzz_remote_config
mkdir -p "$build/fuzz-corpus"
exec "$build/tests/fuzz/fuzz_remote_config" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  "$build/fuzz-corpus" "$root/tests/fuzz/corpus"
