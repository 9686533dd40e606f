#!/usr/bin/env bash
# Ardour's VST3 scanner loads the bundle and finds the plug-in.
set -euo pipefail
: "${TESSEL_VST3_BUNDLE:?}"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -v "$TESSEL_VST3_BUNDLE" > "$work/scan.log" 2>&1 || { cat "$work/scan.log"; exit 1; }
cat "$work/scan.log"
grep -q "Found Plugin: Tessel" "$work/scan.log"
grep -q "kEvent dir: kInput type: kMain n_busses: 1" "$work/scan.log"
grep -A1 "kEvent dir: kInput type: kMain" "$work/scan.log" | grep -q "count: 16"
! grep -qi "error" "$work/scan.log"
