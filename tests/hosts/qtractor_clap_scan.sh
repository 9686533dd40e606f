#!/usr/bin/env bash
# Qtractor's plug-in scanner instantiates Tessel.clap headlessly and lists it: one plug-in named Tessel with
# stereo audio in and out, MIDI in, 162 parameters and an editor.
set -euo pipefail
scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
module="${TESSEL_CLAP_MODULE:?TESSEL_CLAP_MODULE is not set}"
[ -x "$scanner" ] || { echo "qtractor_plugin_scan not found (package qtractor)"; exit 1; }
[ -f "$module" ] || { echo "no module at $module"; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
listing="$(echo "CLAP:$module" | HOME="$home" "$scanner")"
echo "$listing"

lines="$(printf '%s\n' "$listing" | grep -c '^CLAP|' || true)"
[ "$lines" = 1 ] || { echo "expected one CLAP line, got $lines"; exit 1; }
IFS='|' read -r kind name audio midi params flags path rest <<<"$listing"
fail=0
check() { # field, value, expected
    if [ "$2" != "$3" ]; then echo "$1: got '$2', expected '$3'"; fail=1; fi
}
check name "$name" Tessel
check "audio in:out" "$audio" 2:2
check "MIDI in:out" "$midi" 1:0
check "parameters in:out" "$params" 162:0
check path "$path" "$module"
case ",$flags," in *,GUI,*) ;; *) echo "flags '$flags' lack GUI"; fail=1 ;; esac
case ",$flags," in *,RT,*) ;; *) echo "flags '$flags' lack RT"; fail=1 ;; esac
exit $fail
