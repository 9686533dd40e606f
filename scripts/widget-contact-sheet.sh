#!/usr/bin/env bash
# Draws the contact sheet of the widget programs under a virtual X server with a window manager.
#   widget-contact-sheet.sh <TesselUiTests binary> <output png>
set -euo pipefail
TESSEL_CONTACT_SHEET="$2" exec bash "$(dirname "$0")/with-display.sh" "$1" --gtest_filter="ContactSheet.*"
