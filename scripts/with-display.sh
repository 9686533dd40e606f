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
    # Until the window manager has announced itself on the root window, for ten seconds at most.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    "$@"
    rc=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $rc' with-display "$@"
