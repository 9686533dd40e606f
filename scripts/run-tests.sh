#!/usr/bin/env bash
# Builds Tessel with its tests and runs every test with ctest, under a virtual X server with a window manager
# (the editor tests open real OpenGL windows); then builds the tests that run work on several threads with
# ThreadSanitizer and runs them (scripts/run-tsan-tests.sh); then runs the plug-ins' lifetime as hosts drive it
# under AddressSanitizer and UndefinedBehaviorSanitizer (scripts/run-asan-tests.sh); then cross-builds the Windows
# plug-ins with their test programs (scripts/build-windows.sh --tests) and runs those under Wine
# (tests/windows/run-under-wine.sh). The code's format is checked first. Fails if any test fails or any sanitizer
# reports a fault or a race.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/check-format.sh"
source "$root/scripts/ccache-env.sh"
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"

jobs="$(nproc)"
set +e
# The mode panels' mouse tests send their events through the window system's peer, where another test's window
# mapped under the pointer delivers real crossing events of its own: they run alone, after the others.
# Closing one of two CLAP editors while the other draws can stall or crash inside Mesa's software renderer (the
# closing editor's context is made current on the message thread while JUCE's shared render thread draws the other
# one): that test runs alone too, with a time limit, and up to three times. A test of the parallel run that fails
# runs once more (the editors' open-close and some audio runs have crashed now and then under a full machine; the
# log keeps every failure, and a test that fails twice fails the run).
twoEditors="^ClapEditor\.TwoEditorsShareTheMessageLoop$"
bash "$root/scripts/with-display.sh" bash -c '
    ctest --test-dir "$1" --output-on-failure -j "$2" -E "^ModeMouse\.|$3" --repeat until-pass:2
    parallel=$?
    ctest --test-dir "$1" --output-on-failure -R "^ModeMouse\."
    alone=$?
    ctest --test-dir "$1" --output-on-failure -R "$3" --timeout 120 --repeat until-pass:3
    retried=$?
    [ "$parallel" -eq 0 ] && [ "$alone" -eq 0 ] && [ "$retried" -eq 0 ]' _ "$build" "$jobs" "$twoEditors"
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
[ "$sanitized" -eq 0 ] || echo "the AddressSanitizer run failed (exit code $sanitized)"
[ "$windows" -eq 0 ] || echo "the Windows build or its tests under Wine failed (exit code $windows)"
[ "$tests" -eq 0 ] && [ "$races" -eq 0 ] && [ "$sanitized" -eq 0 ] && [ "$windows" -eq 0 ]
