#!/usr/bin/env bash
# Runs the Windows build's test programs under Wine: JUCE's hosting classes load Tessel.vst3 and the Tessel.lv2
# bundle, a CLAP host loads Tessel.clap through clap_entry, and the editors open in real windows with OpenGL.
# Needs an X display with a window manager (run-tests.sh provides both). Pictures of the OpenGL windows go to
# <windows build>/screenshots.
#   run-under-wine.sh <windows build folder>
set -euo pipefail
build="$(cd "${1:?usage: run-under-wine.sh <windows build folder>}" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    echo "run-under-wine.sh needs an X display" >&2
    exit 1
fi

# A Wine prefix of the tests' own, made once; the data folder in its public Documents starts empty on every run.
export WINEPREFIX="$build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export TESSEL_SCREENSHOT_DIR="$build/screenshots"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
rm -rf "$WINEPREFIX/drive_c/users/Public/Documents/Hollowmere Studio" "$TESSEL_SCREENSHOT_DIR"
mkdir -p "$TESSEL_SCREENSHOT_DIR"

rc=0
for program in TesselWindowsHostTests_artefacts/Release/TesselWindowsHostTests.exe TesselWindowsClapTests.exe; do
    path="$(find "$build/tests/windows" -path "*/$(basename "$program")" -print -quit)"
    if [ -z "$path" ]; then
        echo "missing $program: build with scripts/build-windows.sh --tests" >&2
        rc=1
        continue
    fi
    echo "== $(basename "$path") under $(wine --version)"
    # A program that hangs fails the run instead of holding it up.
    status=0
    timeout --kill-after=10 600 wine "$path" --gtest_color=no || status=$?
    [ "$status" -eq 124 ] && echo "$(basename "$path") did not finish within 10 minutes" >&2
    [ "$status" -eq 0 ] || rc=1
done
wineserver --kill 2>/dev/null || true

# The data folder landed in the prefix's public Documents.
if [ ! -d "$WINEPREFIX/drive_c/users/Public/Documents/Hollowmere Studio/tessel" ]; then
    echo "no data folder in the Wine prefix's public Documents" >&2
    rc=1
fi
echo "Screenshots in $TESSEL_SCREENSHOT_DIR:"
ls "$TESSEL_SCREENSHOT_DIR"
exit $rc
