#!/usr/bin/env bash
# Draws the ten character pads as a mode panel shows them, one screenshot per character put together in one
# picture, under a virtual X server with a window manager.
#   character-pads-sheet.sh <TesselUiTests binary> <output png>
set -euo pipefail
TESSEL_CHARACTER_PADS_SHEET="$2" exec bash "$(dirname "$0")/with-display.sh" "$1" \
    --gtest_filter="CharacterPads.ContactSheet"
