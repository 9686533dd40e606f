#!/usr/bin/env bash
# Builds Tessel with its tests and runs every test with ctest, under a virtual X server with a window manager
# (the editor tests open real OpenGL windows).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" test
source "$root/scripts/ccache-env.sh"
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"

jobs="$(nproc)"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    ctest --test-dir "$1" --output-on-failure -j "$2"
    rc=$?
    kill $wm 2>/dev/null
    exit $rc' _ "$build" "$jobs"
