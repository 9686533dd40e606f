#!/usr/bin/env bash
# Builds the test programs whose tests run work on several threads (the processor's: parameters, presets and
# settings touched from audio, host and message threads; the interface's: controls driven on the message thread
# while the render thread draws) with ThreadSanitizer, in their own build folder (-DTESSEL_TSAN=ON: only these
# programs and the shared code they link, all of JUCE included, are built instrumented), and runs them under a
# virtual X server with a window manager, with the project's suppressions. A failing test or any race report fails
# the run. A deliberate race is run first: the run fails if ThreadSanitizer does not report it.
# Usage: scripts/run-tsan-tests.sh [processor gtest filter] [interface gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
build="$root/build-tsan"
processorFilter="${1:-*}"
interfaceFilter="${2:-*}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON -DTESSEL_TSAN=ON
cmake --build "$build" -j"${TESSEL_JOBS:-$(nproc)}" --target TesselRaceCanary TesselProcessorTests TesselUiRaceTests

export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 suppressions=$root/tests/tsan/suppressions.txt"
report="$build/tsan-report.txt"
: > "$report"

set +e
"$build/tests/TesselRaceCanary" > "$build/tsan-canary.txt" 2>&1
canary=$?
set -e
if [ "$canary" -ne 66 ] || ! grep -q "WARNING: ThreadSanitizer: data race" "$build/tsan-canary.txt"; then
    echo "ThreadSanitizer did not report the deliberate race (exit code $canary): races would go unnoticed"
    cat "$build/tsan-canary.txt"
    exit 1
fi

status=0
run() {
    local name="$1"
    shift
    echo "== $name under ThreadSanitizer" | tee -a "$report"
    set +e
    bash "$root/scripts/with-display.sh" "$@" 2>&1 | tee -a "$report"
    local rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ]; then
        echo "== $name failed under ThreadSanitizer (exit code $rc; 66: a race was reported)" | tee -a "$report"
        status=1
    fi
}
run TesselProcessorTests "$build/tests/TesselProcessorTests" --gtest_filter="$processorFilter"
run TesselUiRaceTests "$build/tests/TesselUiRaceTests" --gtest_filter="$interfaceFilter"
if grep -q "WARNING: ThreadSanitizer" "$report"; then
    echo "ThreadSanitizer reported races; see $report"
    status=1
fi
exit $status
