#!/usr/bin/env bash
# Builds Tessel with its tests and runs every test with ctest, under a virtual X server with a window manager
# (the editor tests open real OpenGL windows). The Windows deliverables are cross-built too, and their tests run
# under Wine as one of the ctest tests (windows.wine).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" test
source "$root/scripts/ccache-env.sh"
bash "$root/scripts/build-windows.sh" --tests
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON \
    -DTESSEL_WINDOWS_BUILD_DIR="$root/build-windows"
cmake --build "$build" -j"$(nproc)"

jobs="$(nproc)"
exec bash "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j "$jobs"
