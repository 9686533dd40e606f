#!/usr/bin/env bash
# Runs a command under a virtual X server of its own (1280x1024, 24 bits) with the openbox window manager, which
# JUCE's windows need, with OpenGL drawn by llvmpipe without rasterizer threads (see below), and returns the command's
# exit code.
#   scripts/with-display.sh <command> [arguments...]
# The server picks a free display number itself (-displayfd) and only clients holding its key may connect. Choosing
# the number from the lock files in /tmp, as xvfb-run -a does, races with servers starting at the same moment: two
# wrappers took the same number, one server went on, and the other wrapper's clients (the window manager, the command)
# were refused by it for want of its key, so the command ran without a window manager.
# The server runs with -noreset: by default an X server starts over when its last client leaves, and a connection made
# while it starts over is dropped. The readiness check below (xprop) can be the only client before the window manager
# has connected; when it left, the window manager's connection, made a moment later, was dropped ("Failed to open the
# display"), in about one wrapper in twenty on a busy machine.
set -euo pipefail
if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tessel-display.XXXXXX")"
server=
wm=
stop() {
    set +e
    [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server takes every key of its file, whatever display the entry names; a client looks up its own display's.
cookie="$(mcookie)"
touch "$work/server" "$work/client"
xauth -q -f "$work/server" add :0 . "$cookie"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$work/server" 3>"$work/number" \
    >"$work/server.log" 2>&1 &
server=$!
# The server writes its display number once it takes connections.
for _ in $(seq 600); do
    grep -q . "$work/number" 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if ! grep -q . "$work/number" 2>/dev/null; then
    echo "with-display: the X server did not start" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/number")"
export XAUTHORITY="$work/client"
xauth -q add "$DISPLAY" . "$cookie"

openbox >"$work/wm.log" 2>&1 &
wm=$!
# Until the window manager has announced itself and what it supports on the root window (JUCE looks up the window
# manager's atoms once, when it first opens the display), for a minute at most on a loaded machine.
ready=0
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
        && xprop -root _NET_SUPPORTED 2>/dev/null | grep -q "_NET_WM_STATE"; then
        ready=1
        break
    fi
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
if [ $ready -ne 1 ]; then
    if kill -0 "$wm" 2>/dev/null; then
        echo "with-display: the window manager did not start within a minute" >&2
    else
        wait "$wm" && status=0 || status=$?
        echo "with-display: the window manager ended (exit status $status) before it started" >&2
    fi
    cat "$work/wm.log" "$work/server.log" >&2
    exit 1
fi

# OpenGL on this server is Mesa's llvmpipe, which by default rasterises on threads of its own, one per core. Debian
# 12's Mesa (22.3.6) has a use after free there that any OpenGL program can meet: when the drawing thread starts a new
# scene it reads, without the fence's lock, that every rasterizer thread has counted itself done on an older scene's
# fence, and frees that fence, while the last of those threads may still hold the fence's mutex, about to wake waiters
# and unlock it in the freed memory. It ended an editor test under load with glibc's assertion in
# __pthread_tpp_change_priority (the freed block had been reused), and a small OpenGL program without any of Tessel
# shows it too. Without rasterizer threads llvmpipe draws on the thread that draws, and nothing races. A command that
# sets LP_NUM_THREADS itself keeps its choice.
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"

set +e
"$@"
rc=$?
set -e
exit $rc
