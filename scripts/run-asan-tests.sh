#!/usr/bin/env bash
# Runs the plug-ins' whole lifetime as hosts drive it under AddressSanitizer and UndefinedBehaviorSanitizer. The three
# plug-ins (VST3, LV2, CLAP) and a test program of the processor's lifetime are built instrumented in their own build
# folder (-DTESSEL_ASAN=ON: these targets and the shared code they link, all of JUCE included); the host and CLAP test
# programs of the ordinary build (build-tests) then load the instrumented bundles, with the sanitizers' runtime
# preloaded, and run their lifetime tests (made, prepared at several rates and block sizes, processing while another
# thread automates, state saved and restored, editor opened and closed, released, destroyed, several instances at once),
# under a virtual X server with a window manager. The processor's tests of its lifetime and of hostile input run
# instrumented too (TesselProcessorLifetimeTests: built and destroyed on another thread while its parameters are
# written, state saved, restored and refused, presets restored on other threads, prepared at several rates, block sizes
# and oversampling factors, hostile files and state blocks); its other tests run in the ordinary build and under
# ThreadSanitizer.
# Any sanitizer report fails the run, as does a failing test. Deliberate faults are run first: the run fails if the
# sanitizers do not report them.
# Usage: scripts/run-asan-tests.sh [host gtest filter] [CLAP gtest filter] [processor gtest filter]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/ccache-env.sh"
jobs="${TESSEL_JOBS:-$(nproc)}"
tests="$root/build-tests"
build="$root/build-asan"
hostFilter="${1:-*HostLifetime.*:*HostSizesStayWithinTheLargestEditor*}"
clapFilter="${2:-ClapLifetime.*:ClapEditor.HostSizesStayWithinTheLargestEditor}"
processorFilter="${3:-*}"

cmake -S "$root" -B "$tests" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON > /dev/null
cmake --build "$tests" -j"$jobs" --target TesselHostTests TesselClapTests
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_BUILD_TESTS=ON -DTESSEL_ASAN=ON
cmake --build "$build" -j"$jobs" --target TesselSanitizerCanary Tessel_VST3 Tessel_LV2 Tessel_CLAP \
    TesselProcessorLifetimeTests

artefacts="$build/plugin/Tessel_artefacts/RelWithDebInfo"
runtime="$(gcc -print-file-name=libasan.so)"
# Leaks are JUCE's leak detector's to find (the test programs fail on its report); the system's OpenGL and X
# libraries keep memory to the end, which LeakSanitizer would list.
export ASAN_OPTIONS="halt_on_error=1 exitcode=67 detect_leaks=0 detect_stack_use_after_return=1 strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1 exitcode=67 print_stacktrace=1"
report="$build/asan-report.txt"
: > "$report"
sanitizerReport="ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer"
# JUCE's leak detector, which the builds with tests switch on (ctest fails the host tests on it the same way).
leakReport="Leaked objects detected|juce_LeakedObjectDetector"

for module in "$artefacts/VST3/Tessel.vst3/Contents/x86_64-linux/Tessel.so" "$artefacts/LV2/Tessel.lv2/libTessel.so" \
    "$artefacts/CLAP/Tessel.clap"; do
    # grep reads the whole listing: with -q it would stop at the first match and fail the pipe with nm's SIGPIPE.
    if ! nm -D --undefined-only "$module" | grep "__asan_init" > /dev/null; then
        echo "$module is not built with AddressSanitizer"
        exit 1
    fi
done

for fault in heap undefined; do
    set +e
    "$build/tests/TesselSanitizerCanary" "$fault" > "$build/asan-canary.txt" 2>&1
    canary=$?
    set -e
    if [ "$canary" -ne 67 ] || ! grep -Eq "$sanitizerReport" "$build/asan-canary.txt"; then
        echo "The sanitizers did not report the deliberate $fault fault (exit code $canary): faults would go unnoticed"
        cat "$build/asan-canary.txt"
        exit 1
    fi
done

status=0
run() {
    local name="$1"
    shift
    echo "== $name under AddressSanitizer and UndefinedBehaviorSanitizer" | tee -a "$report"
    set +e
    bash "$root/scripts/with-display.sh" "$@" 2>&1 | tee -a "$report"
    local rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -ne 0 ]; then
        echo "== $name failed under the sanitizers (exit code $rc; 67: a sanitizer report)" | tee -a "$report"
        status=1
    fi
}
preloaded=(env "LD_PRELOAD=$runtime" "TESSEL_ARTEFACTS=$artefacts")
run TesselHostTests "${preloaded[@]}" "$tests/tests/hosts/TesselHostTests_artefacts/Release/TesselHostTests" \
    --gtest_filter="$hostFilter"
run TesselClapTests "${preloaded[@]}" "$tests/tests/clap/TesselClapTests" --gtest_filter="$clapFilter"
run TesselProcessorLifetimeTests "$build/tests/TesselProcessorLifetimeTests" --gtest_filter="$processorFilter"
if grep -Eq "$sanitizerReport" "$report"; then
    echo "The sanitizers reported faults; see $report"
    status=1
fi
if grep -Eq "$leakReport" "$report"; then
    echo "JUCE's leak detector reported objects left alive; see $report"
    status=1
fi
exit $status
