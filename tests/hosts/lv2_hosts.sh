#!/usr/bin/env bash
# Debian's LV2 hosts accept the bundle: lilv lists and describes it (with its named preset), and jalv runs it
# headless against a dummy JACK server, with its ports visible to JACK, and exits cleanly.
set -euo pipefail
: "${TESSEL_LV2_BUNDLE:?}" "${TESSEL_LV2_URI:?}"
export LV2_PATH="$(dirname "$TESSEL_LV2_BUNDLE")"
work="$(mktemp -d)"
export HOME="$work"
trap 'kill ${jack_pid:-} 2>/dev/null || true; rm -rf "$work"' EXIT

lv2ls | grep -qxF "$TESSEL_LV2_URI" || { echo "lv2ls does not list $TESSEL_LV2_URI"; exit 1; }

lv2info "$TESSEL_LV2_URI" > "$work/info.txt"
grep -q "Name: *Tessel" "$work/info.txt"
grep -q "Has latency: *yes" "$work/info.txt"
# The one program is the bundle's one preset, with its name.
grep -A1 "Presets:" "$work/info.txt" | grep -qx "[[:space:]]*Default" || { echo "lv2info shows no preset Default"; exit 1; }
for symbol in audio_in_1 audio_in_2 audio_out_1 audio_out_2 in out latency freeWheeling enabled; do
    grep -q "Symbol: *$symbol\$" "$work/info.txt" || { echo "lv2info shows no port $symbol"; exit 1; }
done
[ "$(grep -c 'Port [0-9]*:' "$work/info.txt")" -eq 9 ] || { echo "unexpected port count"; exit 1; }

# jalv needs a JACK server: a private dummy one.
export JACK_DEFAULT_SERVER="tessel-test-$$" JACK_NO_START_SERVER=1
jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
jack_pid=$!
for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.2; done
jack_lsp > /dev/null

# jalv reads commands from a pipe that stays open until its ports have been seen, then exits at its end.
mkfifo "$work/commands"
# It runs in the work folder and may leave a core there: when it dies of a signal, the backtraces of its threads are
# printed (where the system writes cores to the current folder and gdb is at hand).
(cd "$work" && ulimit -c unlimited && exec timeout 120 jalv -n tessel "$TESSEL_LV2_URI") \
    < "$work/commands" > "$work/jalv.log" 2>&1 &
jalv_pid=$!
exec 3> "$work/commands"
echo "controls" >&3
wanted="tessel:audio_in_1 tessel:audio_in_2 tessel:audio_out_1 tessel:audio_out_2"
for _ in $(seq 300); do
    ports="$(jack_lsp 2>/dev/null || true)"
    missing=0
    for port in $wanted; do grep -qxF "$port" <<< "$ports" || missing=1; done
    [ "$missing" = 0 ] && break
    sleep 0.1
done
for port in $wanted; do
    grep -qxF "$port" <<< "$ports" || { echo "JACK shows no $port"; cat "$work/jalv.log"; exit 1; }
done
echo "monitors" >&3
exec 3>&-
backtraces() {
    local core
    for core in "$work"/core*; do
        [ -f "$core" ] && command -v gdb > /dev/null || continue
        gdb -batch -nx -ex "thread apply all bt" "$(command -v jalv)" "$core" 2>&1 | grep -v "^\[New LWP" || true
    done
}
status=0
wait "$jalv_pid" || status=$?
if [ "$status" != 0 ]; then
    echo "jalv failed with exit status $status"
    cat "$work/jalv.log"
    backtraces
    exit 1
fi
grep -q "Plugin: *$TESSEL_LV2_URI" "$work/jalv.log"
echo "lv2ls, lv2info and jalv accept Tessel.lv2"
