#!/usr/bin/env bash
# The tray icon in a real X session: the program runs on without a tray, a tray
# that appears late takes the icon, a left double-click reaches the handler, the
# right button opens the menu, minimizing to the tray leaves only the icon, the
# program's window stays on top through many trips to the tray and back, and, with
# every core busy, its tray menu offers the one action that applies after each trip.
# $1 is the corvane binary; the tray and window probes are built next to the tests.
set -u
source "$(dirname "$0")/lib.sh"

PROBE=${CORVANE_TRAY_PROBE:-$(dirname "$1")/../tests/corvane_tray_probe}
[ -x "$PROBE" ] || e2e_fail "tray probe not found at $PROBE"
CLASS=$(basename "$PROBE")

# Starts the probe; PROBE_PID, PROBE_OUT and PROBE_WIN name it.
start_probe() {
  PROBE_OUT="$E2E_TMP/probe$1.out"
  "$PROBE" ${2:-} >"$PROBE_OUT" 2>"$E2E_TMP/probe$1.err" &
  PROBE_PID=$!
  E2E_PIDS+=($PROBE_PID)
  e2e_wait_for 20 xdotool search --onlyvisible --name "^Tray probe$" ||
    e2e_fail "probe window did not appear on $DISPLAY: $(head -c 600 "$E2E_TMP/probe$1.err")"
  PROBE_WIN=$(xdotool search --onlyvisible --name "^Tray probe$" | head -n1)
}

embedded_icon() { e2e_embedded_icon "$CLASS"; }
not_in_client_list() { ! e2e_in_client_list "$1"; }
dblclicks() { grep -c '^dblclick$' "$PROBE_OUT"; }
# How many activations of QSystemTrayIcon reason $1 the probe has seen (1 context menu,
# 2 double-click, 3 trigger).
activations() { grep -c "^activated $1\$" "$PROBE_OUT"; }
activations_above() { [ "$(activations "$1")" -gt "$2" ]; }
visible_windows() { xdotool search --onlyvisible --class "$CLASS" | wc -l; }
no_more_visible_than() { [ "$(visible_windows)" -le "$1" ]; }
is_iconic() { xprop -id "$1" WM_STATE | grep -q "window state: Iconic"; }
# A click later than the probe's double-click interval can no longer pair with the one
# before it: waits that long after the probe's last report.
wait_out_double_click() {
  local ms
  ms=$(( $(sed -n 's/^interval //p' "$PROBE_OUT") + 100 ))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}

e2e_start_x

# No tray at all: the program runs on, and minimizing keeps its taskbar entry.
start_probe 1
e2e_wait_for 5 grep -q "^available 0$" "$PROBE_OUT" || e2e_fail "probe saw a tray where there is none"
xdotool windowminimize "$PROBE_WIN"
e2e_wait_for 5 is_iconic "$PROBE_WIN" || e2e_fail "the window was not minimized"
kill -0 $PROBE_PID 2>/dev/null || e2e_fail "probe ended without a tray"
e2e_in_client_list "$PROBE_WIN" || e2e_fail "a minimized window lost its taskbar entry without minimize-to-tray"

# A tray that appears late still takes the icon.
e2e_start_tray
e2e_wait_for 15 embedded_icon || e2e_fail "the icon was not embedded in the tray that appeared late"
ICON=$(embedded_icon)

# A left double-click reaches the handler; a single click does not.
xdotool mousemove --window "$ICON" 10 10 click --repeat 2 --delay 60 1
e2e_wait_for 5 grep -q '^dblclick$' "$PROBE_OUT" || e2e_fail "the double-click did not reach OnDblClick"
wait_out_double_click
triggers=$(activations 3)
xdotool mousemove --window "$ICON" 10 10 click 1
e2e_wait_for 5 activations_above 3 "$triggers" || e2e_fail "the single click was not reported"
[ "$(dblclicks)" = 1 ] || e2e_fail "a single click counted as a double-click ($(dblclicks))"
wait_out_double_click
menus=$(activations 1)
shown=$(visible_windows)
xdotool mousemove --window "$ICON" 10 10 click --repeat 2 --delay 60 3
e2e_wait_for 5 activations_above 1 "$menus" || e2e_fail "the right click was not reported"
# The first click opens the menu, which takes the second; the probe handles Escape after
# both, so once the menu has gone, both clicks have been seen.
xdotool key Escape
e2e_wait_for 5 no_more_visible_than "$shown" || e2e_fail "the menu did not close"
[ "$(dblclicks)" = 1 ] || e2e_fail "a right double-click reached OnDblClick"

# The right button opens the menu at the cursor.
before=$(xdotool search --onlyvisible --class "$CLASS" | wc -l)
xdotool mousemove --window "$ICON" 10 10 click 3
e2e_wait_for 5 test "$(xdotool search --onlyvisible --class "$CLASS" | wc -l)" -gt "$before" ||
  e2e_fail "the right button opened no menu"
xdotool key Escape
kill $PROBE_PID
wait $PROBE_PID 2>/dev/null

# Minimize to tray: no window, no taskbar entry, the icon stays.
start_probe 2 minimize-to-tray
e2e_wait_for 15 embedded_icon || e2e_fail "the icon was not embedded"
e2e_in_client_list "$PROBE_WIN" || e2e_fail "the window has no taskbar entry to begin with"
xdotool windowminimize "$PROBE_WIN"
e2e_wait_for 5 e2e_is_unmapped "$PROBE_WIN" || e2e_fail "the minimized window is still shown"
e2e_wait_for 5 not_in_client_list "$PROBE_WIN" || e2e_fail "the minimized window kept its taskbar entry"
embedded_icon >/dev/null || e2e_fail "the tray icon went away"
kill -0 $PROBE_PID 2>/dev/null || e2e_fail "probe ended"
kill $PROBE_PID
wait $PROBE_PID 2>/dev/null

# Corvane itself, minimized to the tray and brought back by a double-click, round after
# round: the window manager forgets a withdrawn window's state, and the window must come
# back above others each time, whether a double-click on the icon or a second start of
# the program brings it. A probe window is the other one.
start_probe 3
corvane=$(realpath "$1")
work="$E2E_TMP/work"
mkdir -p "$work"
printf '[general]\nMinToTray=Yes\n' >"$work/corvane.ini"
(cd "$work" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
corvane_pid=$!
E2E_PIDS+=($corvane_pid)
e2e_wait_for 15 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "the Corvane window did not appear"
window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)
e2e_wait_for 15 e2e_embedded_icon "^corvane$" || e2e_fail "Corvane's icon was not embedded"
icon=$(e2e_embedded_icon "^corvane$")
state() { xprop -id "$window" _NET_WM_STATE; }
on_top() { state | grep -q _NET_WM_STATE_ABOVE; }
is_viewable() { xwininfo -id "$1" | grep -q "Map State: IsViewable"; }
# Whether window $1 is stacked above window $2 (the manager's list runs bottom to top).
stacked_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' |
    awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" \
      '{for (i = 1; i <= NF; i++) {if ($i == a) ia = i; if ($i == b) ib = i}} END {exit !(ib && ia > ib)}'
}
# Activating another window raises it, but never over a window that stays on top.
stays_over_probe() {
  xdotool windowactivate --sync "$PROBE_WIN"
  stacked_above "$window" "$PROBE_WIN" ||
    e2e_fail "$1: another window went over Corvane: $(state), stacking $(xprop -root _NET_CLIENT_LIST_STACKING)"
}
e2e_wait_for 10 on_top || e2e_fail "Corvane does not stay on top to begin with: $(state)"
stays_over_probe "at start"
for round in $(seq 15); do
  xdotool windowminimize "$window"
  e2e_wait_for 10 not_in_client_list "$window" || e2e_fail "round $round: the window was not minimized to the tray"
  if [ $((round % 2)) -eq 0 ]; then
    how="a second start"
    (cd "$work" && exec timeout 20 "$corvane") >>"$E2E_TMP/second-start.log" 2>&1 ||
      e2e_fail "round $round: $how failed: $(tail -n 5 "$E2E_TMP/second-start.log")"
  else
    how="a double-click on the icon"
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1
  fi
  e2e_wait_for 10 is_viewable "$window" || e2e_fail "round $round: $how brought no window back"
  e2e_wait_for 10 e2e_in_client_list "$window" || e2e_fail "round $round: the window came back unmanaged"
  e2e_wait_for 10 on_top || e2e_fail "round $round: the window came back without staying on top: $(state)"
  stays_over_probe "round $round"
done
kill -TERM $corvane_pid
e2e_expect_end $corvane_pid 10 "Corvane after the trips to the tray"
[ "$E2E_RC" -eq 0 ] || e2e_fail "Corvane ended with $E2E_RC: $(tail -n 20 "$E2E_TMP/corvane.log")"

# The main window's own record, through the window probe (Corvane's window in its real
# world, printing IsMinimized and the tray items at each change), with every core busy:
# withdrawing the window to the tray is no restore, whenever the window manager's
# reports of it arrive, and the window comes back from the tray shown, not iconified.
# Each state is read while the tray menu is open, as the user sees it: the menu opens
# only after the program has handled all that came before. Minimized through the tray
# menu and through the window manager, brought back by a double-click and by the tray
# menu's Restore.
WINDOW_PROBE=$(realpath "${CORVANE_WINDOW_PROBE:-$(dirname "$1")/../tests/corvane_window_probe}")
[ -x "$WINDOW_PROBE" ] || e2e_fail "window probe not found at $WINDOW_PROBE"
WCLASS=$(basename "$WINDOW_PROBE")
wwork="$E2E_TMP/window-probe"
mkdir -p "$wwork"
printf '[general]\nMinToTray=Yes\nRefresh=250\n' >"$wwork/corvane.ini"
WOUT="$E2E_TMP/window-probe.out"
(cd "$wwork" && exec "$WINDOW_PROBE") >"$WOUT" 2>"$E2E_TMP/window-probe.log" &
E2E_PIDS+=($!)
e2e_wait_for 20 xdotool search --onlyvisible --name '^Corvane v' ||
  e2e_fail "the window probe's window did not appear: $(cat "$E2E_TMP/window-probe.log")"
window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)
e2e_wait_for 15 e2e_embedded_icon "^$WCLASS$" || e2e_fail "the window probe's icon was not embedded"
icon=$(e2e_embedded_icon "^$WCLASS$")
# A bounded busy loop on each core; the trap ends them on any exit.
busy=()
for _ in $(seq "$(nproc)"); do
  timeout 300 sh -c 'while :; do :; done' &
  busy+=($!)
  E2E_PIDS+=($!)
done
IN_TRAY="minimized 1 minimize 0 restore 1 shown 0"
SHOWN="minimized 0 minimize 1 restore 0 shown 1"
tray_menu() {
  local w
  for w in $(xdotool search --onlyvisible --class "^$WCLASS$"); do
    xwininfo -id "$w" | grep -q "Override Redirect State: yes" || continue
    [ "$(xwininfo -id "$w" | awk '/Height:/ {print $2}')" -gt 100 ] && return 0
  done
  return 1
}
no_tray_menu() { ! tray_menu; }
# A click on the icon of a busy program may come before it can take it: the user
# clicks again.
open_tray_menu() {
  local try
  for try in 1 2 3; do
    xdotool mousemove --window "$icon" 8 8 click 3
    e2e_wait_for 5 tray_menu && return 0
  done
  e2e_fail "$1: the right button opened no tray menu"
}
window_says() { [ "$(tail -n 1 "$WOUT")" = "$1" ]; }
# Opens the tray menu, expects the window's record $2, and answers the menu with the
# keys that follow (Escape: none of its items; e e Return: R&estore, the second item
# of the letter after "Optimize and &Exit").
menu_step() {
  local what=$1 want=$2
  shift 2
  open_tray_menu "$what"
  e2e_wait_for 5 window_says "$want" || e2e_fail "$what: the window says '$(tail -n 1 "$WOUT")', not '$want'"
  xdotool key "$@"
  e2e_wait_for 10 no_tray_menu || e2e_fail "$what: the tray menu stayed open"
}
in_tray() { e2e_is_unmapped "$window" && ! e2e_in_client_list "$window"; }
shown_back() { is_viewable "$window" && e2e_in_client_list "$window"; }
state_gone() { xprop -id "$window" _NET_WM_STATE | grep -q "not found"; }
set_state() { xprop -id "$window" -f _NET_WM_STATE 32a -set _NET_WM_STATE "$1"; }
for round in $(seq 8); do
  if [ $((round % 2)) = 1 ]; then
    menu_step "round $round, shown" "$SHOWN" i
  else
    xdotool windowminimize "$window"
  fi
  e2e_wait_for 15 in_tray || e2e_fail "round $round: the window did not go to the tray"
  # How a busy machine may order things, made certain in every other round: the window
  # manager's reports of the minimized window reach the program only once the window
  # is withdrawn. Written on the withdrawn window (whose state is the client's), they
  # reach Qt as the late reports would: HIDDEN, then the state without it, which Qt
  # takes for "no longer minimized".
  if [ $((round % 4)) -le 2 ]; then
    e2e_wait_for 10 state_gone || e2e_fail "round $round: the window manager kept the state of a withdrawn window"
    if [ $((round % 4)) = 1 ]; then
      set_state _NET_WM_STATE_HIDDEN
      menu_step "round $round, reported hidden" "$IN_TRAY" Escape
    fi
    set_state _NET_WM_STATE_ABOVE
  fi
  if [ $((round % 2)) = 1 ]; then
    menu_step "round $round, in the tray" "$IN_TRAY" Escape
    xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1
  else
    menu_step "round $round, in the tray" "$IN_TRAY" e e Return
  fi
  e2e_wait_for 15 shown_back || e2e_fail "round $round: the window did not come back: $(tail -n 1 "$WOUT")"
  menu_step "round $round, back" "$SHOWN" Escape
  is_viewable "$window" || e2e_fail "round $round: the window went away again: $(tail -n 1 "$WOUT")"
done
kill "${busy[@]}" 2>/dev/null
echo "PASS"
