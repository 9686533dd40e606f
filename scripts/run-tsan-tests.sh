#!/usr/bin/env bash
# Builds the interface tests with ThreadSanitizer (-DTESSEL_TSAN=ON, its own build folder) and runs the tests in
# which the message thread drives controls while the render thread draws, under a virtual X server with a window
# manager. Any race report in the project's code fails the run. Takes a while: all of JUCE is built instrumented.
# Usage: scripts/run-tsan-tests.sh [gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
build="$root/build-tsan"
filter="${1:-ControlsGL.*:OverlaysGL.*:BloomPassGL.*}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON -DTESSEL_TSAN=ON
cmake --build "$build" -j"${TESSEL_JOBS:-4}" --target TesselUiTests

export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/tsan/suppressions.txt"
bash "$root/scripts/with-display.sh" "$build/tests/TesselUiTests" --gtest_filter="$filter" 2>&1 \
    | tee "$build/tsan-report.txt"
