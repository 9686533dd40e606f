#!/usr/bin/env bash
# Draws the ten character pads as a mode panel shows them, one screenshot per character put together in one
# picture, under a virtual X server with a window manager.
#   character-pads-sheet.sh <TesselUiTests binary> <output png>
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    TESSEL_CHARACTER_PADS_SHEET="$2" "$1" --gtest_filter="CharacterPads.ContactSheet"
    rc=$?
    kill $wm 2>/dev/null
    exit $rc' _ "$1" "$2"
