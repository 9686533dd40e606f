#!/usr/bin/env bash
# Runs the editor's frame benchmark (milliseconds per frame at 512 x 456 and 1024 x 912) under a virtual X server with
# a window manager, on Mesa's llvmpipe with two threads.
#   run-editor-benchmark.sh [build folder, default build-tests] [more benchmark options]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-tests}")"
shift || true
source "$root/scripts/ccache-env.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON
fi
cmake --build "$build" --target TesselBenchmarks
export LP_NUM_THREADS=2
exec bash "$root/scripts/with-display.sh" "$build/benchmarks/TesselBenchmarks" --benchmark_filter=EditorFrame "$@"
