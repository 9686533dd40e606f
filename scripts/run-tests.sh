#!/usr/bin/env bash
# Builds Tessel with its tests and runs every test with ctest, under a virtual X server with a window manager
# (the editor tests open real OpenGL windows). The code's format is checked first.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/check-format.sh"
source "$root/scripts/ccache-env.sh"
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"

jobs="$(nproc)"
exec bash "$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j "$jobs"
