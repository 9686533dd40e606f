#!/usr/bin/env bash
# Draws the contact sheet of the widget programs under a virtual X server with a window manager.
#   widget-contact-sheet.sh <TesselUiTests binary> <output png>
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    TESSEL_CONTACT_SHEET="$2" "$1" --gtest_filter="ContactSheet.*"
    rc=$?
    kill $wm 2>/dev/null
    exit $rc' _ "$1" "$2"
