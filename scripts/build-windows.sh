#!/usr/bin/env bash
# Cross-builds the Windows x64 deliverables (Tessel.vst3, Tessel.clap, Tessel.lv2 with Tessel.dll) into
# build-windows/, with Debian's MinGW-w64 toolchain. Installs the Debian packages it needs when they are missing and
# keeps the third-party libraries it builds in ~/.cache/tessel-mingw (see build-windows-libraries.sh).
#   build-windows.sh [--tests]   --tests also builds the Windows test programs (tests/windows/run-under-wine.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tests=OFF
[ "${1:-}" = --tests ] && tests=ON
jobs="${TESSEL_JOBS:-$(nproc)}"

bash "$root/scripts/install-deps.sh" windows
source "$root/scripts/ccache-env.sh"
prefix="$(bash "$root/scripts/build-windows-libraries.sh" "$jobs" | tail -n 1)"

build="$root/build-windows"
cmake -S "$root" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/MingwToolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DTESSEL_MINGW_PREFIX="$prefix" \
    -DTESSEL_BUILD_TESTS="$tests"
targets=(Tessel_All)
[ "$tests" = ON ] && targets+=(TesselWindowsTests)
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

artefacts="$build/plugin/Tessel_artefacts/Release"
echo "Windows deliverables:"
echo "  $artefacts/VST3/Tessel.vst3"
echo "  $artefacts/CLAP/Tessel.clap"
echo "  $artefacts/LV2/Tessel.lv2"
