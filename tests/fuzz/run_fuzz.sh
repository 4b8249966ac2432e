#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time on its seed corpus.
# Usage: tests/fuzz/run_fuzz.sh remote_config|settings|scenario [seconds, default 60]
# The build folder is $MISCHIEF_FUZZ_BUILD_DIR (default build-fuzz/); one configured with
# MISCHIEF_FUZZ=ON already (CI's sanitizer build) is used as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
name=${1:?"which target: remote_config, settings or scenario"}
seconds=${2:-60}
build=${MISCHIEF_FUZZ_BUILD_DIR:-$root/build-fuzz}

case "$name" in
  remote_config) seeds=("$root/tests/fuzz/corpus/remote_config"); max_len=4096 ;;
  settings) seeds=("$root/tests/fuzz/corpus/settings" "$root/config"); max_len=8192 ;;
  scenario) seeds=("$root/tests/fuzz/corpus/scenario" "$root/tests/e2e/scenarios"); max_len=4096 ;;
  *) echo "unknown fuzz target '$name' (remote_config, settings or scenario)" >&2; exit 2 ;;
esac

if ! grep -qs '^MISCHIEF_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMISCHIEF_FUZZ=ON -DMISCHIEF_SANITIZE=address,undefined \
    -DMISCHIEF_TESTS=OFF -DMISCHIEF_BENCH=OFF -DMISCHIEF_DESKTOP=OFF -DMISCHIEF_INSTALL=OFF >/dev/null
fi
ninja -C "$build" ${MISCHIEF_JOBS:+-j "$MISCHIEF_JOBS"} "fuzz_$name"
# New inputs the run finds are kept here, apart from the committed seeds.
found="$build/fuzz-corpus/$name"
mkdir -p "$found"
exec "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
  -print_final_stats=1 "$found" "${seeds[@]}"
