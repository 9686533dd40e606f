#!/usr/bin/env bash
# Builds Tessel with its tests and runs every test with ctest, under a virtual X server with a window manager
# (the editor tests open real OpenGL windows); then builds the tests that run work on several threads with
# ThreadSanitizer and runs them (scripts/run-tsan-tests.sh); then runs the plug-ins' lifetime through the real
# bundles built with AddressSanitizer and UndefinedBehaviorSanitizer (scripts/run-asan-tests.sh); then cross-builds
# the Windows plug-ins with their test programs (scripts/build-windows.sh --tests) and runs those under Wine
# (tests/windows/run-under-wine.sh). The code's format is checked first. Fails if any test fails or any sanitizer reports.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/check-format.sh"
source "$root/scripts/ccache-env.sh"
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON -DTESSEL_BATCHED_BUILD=ON
cmake --build "$build" -j"$(nproc)"

jobs="$(nproc)"
set +e
# Some tests run alone, one after another, once the others are done (scripts/alone-tests.sh says which and why).
source "$root/scripts/alone-tests.sh"
bash "$root/scripts/with-display.sh" bash -c '
    ctest --test-dir "$1" --output-on-failure -j "$2" -E "$3"
    parallel=$?
    ctest --test-dir "$1" --output-on-failure -R "$3"
    alone=$?
    [ "$parallel" -eq 0 ] && [ "$alone" -eq 0 ]' _ "$build" "$jobs" "$aloneTests"
tests=$?
bash "$root/scripts/run-tsan-tests.sh"
races=$?
bash "$root/scripts/run-asan-tests.sh"
sanitized=$?
bash "$root/scripts/build-windows.sh" --tests && \
    bash "$root/scripts/with-display.sh" bash "$root/tests/windows/run-under-wine.sh" "$root/build-windows"
windows=$?
set -e
[ "$tests" -eq 0 ] || echo "ctest failed (exit code $tests)"
[ "$races" -eq 0 ] || echo "the ThreadSanitizer run failed (exit code $races)"
[ "$sanitized" -eq 0 ] || echo "the AddressSanitizer and UndefinedBehaviorSanitizer run failed (exit code $sanitized)"
[ "$windows" -eq 0 ] || echo "the Windows build or its tests under Wine failed (exit code $windows)"
[ "$tests" -eq 0 ] && [ "$races" -eq 0 ] && [ "$sanitized" -eq 0 ] && [ "$windows" -eq 0 ]
