#!/usr/bin/env bash
# The clipboard on a real X server: text the program copies, line breaks and
# blanks included, reaches another program byte for byte and stays there while the
# program runs; clearing empties a clipboard that another program held.
# $1 is the corvane binary; the clipboard probe is built next to the tests.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

PROBE=${CORVANE_CLIPBOARD_PROBE:-$(dirname "$corvane")/../tests/corvane_clipboard_probe}
[ -x "$PROBE" ] || e2e_fail "clipboard probe not found at $PROBE"
command -v xclip >/dev/null || e2e_skip "xclip is not installed"

e2e_start_x

# Starts the probe with its arguments and waits until it has done its part.
start_probe() {
  local out="$E2E_TMP/probe$1.out"
  shift
  "$PROBE" "$@" >"$out" 2>>"$E2E_TMP/probe.log" &
  E2E_PIDS+=($!)
  PROBE_PID=$!
  e2e_wait_for 20 grep -q '^ready$' "$out" || e2e_fail "probe $*: $(cat "$out")"
}

printf 'Physical:  35328 Kb \r\nPagefile:  100 Mb \r\nTotal:  1 Kb ' >"$E2E_TMP/stats.txt"
start_probe 1 set "$E2E_TMP/stats.txt"
e2e_paste_clipboard >"$E2E_TMP/pasted.txt" || e2e_fail "nothing to paste from the clipboard"
cmp -s "$E2E_TMP/stats.txt" "$E2E_TMP/pasted.txt" ||
  e2e_fail "pasted $(od -c "$E2E_TMP/pasted.txt" | head -n 5)"
# A holder that serves one paste and then lets go fails the second.
e2e_paste_clipboard >"$E2E_TMP/pasted-again.txt" || e2e_fail "the text went away while the program runs"
cmp -s "$E2E_TMP/stats.txt" "$E2E_TMP/pasted-again.txt" || e2e_fail "the text changed on a second paste"
kill $PROBE_PID
wait $PROBE_PID 2>/dev/null

# Another program holds the clipboard; clearing empties it all the same.
printf 'held by another program' | xclip -quiet -selection clipboard >"$E2E_TMP/xclip.log" 2>&1 &
XCLIP_PID=$!
E2E_PIDS+=($XCLIP_PID)
e2e_wait_for 10 bash -c '[ "$(timeout 5 xclip -o -selection clipboard)" = "held by another program" ]' ||
  e2e_fail "xclip did not take the clipboard"
start_probe 2 clear
pasted=$(e2e_paste_clipboard 2>/dev/null)
[ -z "$pasted" ] || e2e_fail "the clipboard still holds '$pasted' after clearing"
echo "PASS"
