#!/usr/bin/env bash
# Always on Top changes the state of the mapped window in place: one X window for the
# window's life, its _NET_WM_STATE_ABOVE following the menu item, and the same window
# back above the others after a System Shutdown dialog is cancelled (the window gives
# up staying on top while the dialog asks). Two dialogs in a row open at one place.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
e2e_start_x

work="$E2E_TMP/work"
mkdir -p "$work"
(cd "$work" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
E2E_PIDS+=($pid)
e2e_wait_for 15 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "the window did not appear"
window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)

above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_above() { ! above; }
# The window is still the one X window it was at start, and shown.
same_window() {
  [ "$(xdotool search --onlyvisible --name '^Corvane v')" = "$window" ] ||
    e2e_fail "$1: the window is now X window(s) $(xdotool search --name '^Corvane v' | tr '\n' ' '), not $window"
  xwininfo -id "$window" | grep -q "Map State: IsViewable" || e2e_fail "$1: the window is not shown"
}

e2e_wait_for 10 above || e2e_fail "the window does not stay on top at start: $(xprop -id "$window" _NET_WM_STATE)"
for round in 1 2; do
  xdotool windowactivate --sync "$window" key ctrl+a
  e2e_wait_for 10 not_above || e2e_fail "round $round: Always on Top off left the window above"
  same_window "round $round, off"
  xdotool windowactivate --sync "$window" key ctrl+a
  e2e_wait_for 10 above || e2e_fail "round $round: Always on Top on did not put the window above"
  same_window "round $round, on"
done

dialog_shown() { xdotool search --onlyvisible --name '^Shutdown$'; }
dialog_gone() { ! dialog_shown >/dev/null 2>&1; }
where() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x "," y}'; }
places=()
for round in 1 2; do
  xdotool windowactivate --sync "$window" key ctrl+alt+s
  e2e_wait_for 10 dialog_shown || e2e_fail "round $round: File > System Shutdown showed no dialog"
  dialog=$(dialog_shown | head -n1)
  e2e_wait_for 10 not_above || e2e_fail "round $round: the window stays on top over the dialog"
  same_window "round $round, dialog open"
  places+=("$(where "$dialog")")
  # Cancel has the focus, so Enter answers it.
  xdotool windowactivate --sync "$dialog" key Return
  e2e_wait_for 10 dialog_gone || e2e_fail "round $round: Enter did not close the dialog"
  e2e_wait_for 10 above || e2e_fail "round $round: the window no longer stays on top after Cancel"
  same_window "round $round, dialog cancelled"
done
[ "${places[0]}" = "${places[1]}" ] || e2e_fail "two dialogs in a row opened at ${places[0]} and ${places[1]}"

kill -TERM $pid
e2e_expect_end $pid 10 "SIGTERM"
[ "$E2E_RC" -eq 0 ] || e2e_fail "exit code $E2E_RC: $(tail -n 20 "$E2E_TMP/corvane.log")"
grep -qx 'On_Top=Yes' "$work/corvane.ini" || e2e_fail "On_Top=Yes not written back: $(cat "$work/corvane.ini")"
echo PASS
