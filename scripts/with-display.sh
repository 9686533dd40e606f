#!/usr/bin/env bash
# Runs a command under a virtual X server (1280x1024, 24 bits) with the openbox window manager, which JUCE's
# windows need, and returns the command's exit code.
#   scripts/with-display.sh <command> [arguments...]
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # Until the window manager has announced itself and what it supports on the root window (JUCE looks up the
    # window manager'"'"'s atoms once, when it first opens the display), for a minute at most on a loaded machine.
    ready=0
    for _ in $(seq 600); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
            && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_WM_STATE"; then
            ready=1
            break
        fi
        sleep 0.1
    done
    [ $ready -eq 1 ] || echo "with-display: the window manager did not start within a minute" >&2
    "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $rc' with-display "$@"
