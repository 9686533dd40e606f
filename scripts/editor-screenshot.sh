#!/usr/bin/env bash
# Makes a PNG picture of the editor for the README: builds the host test program (and the bundles), then opens the
# VST3 bundle's editor through JUCE's hosting classes under a virtual X server with a window manager and copies a
# frame from the editor's own OpenGL context.
#   editor-screenshot.sh [output png, default docs/editor.png] [build folder, default build-tests]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m "${1:-$root/docs/editor.png}")"
build="$(realpath -m "${2:-$root/build-tests}")"
source "$root/scripts/ccache-env.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=ON
fi
cmake --build "$build" --target TesselHostTests
program="$(find "$build/tests/hosts" -type f -name TesselHostTests -perm -u+x | head -n 1)"
exec bash "$root/scripts/with-display.sh" "$program" --editor-screenshot "$output"
