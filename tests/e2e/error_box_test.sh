#!/usr/bin/env bash
# The error box stands over the window it blocks: a settings file that cannot be
# written makes File > Exit show "Unable to write to ...", and the box must be
# transient for the main window and stacked above it, with Always on Top on and off.
# A box beneath a window that stays on top would leave a window that ignores every
# click.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
e2e_start_x

# A folder where the settings file belongs: nobody, root included, can write the file.
work="$E2E_TMP/work"
mkdir -p "$work/corvane.ini"

hex() { printf '0x%x' "$1"; }
# The box carries the application title, which the refresh set to the free RAM.
box_shown() { xdotool search --onlyvisible --name ' Free \(' >/dev/null 2>&1; }
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
# Whether window $1 is stacked above window $2 (the manager's list runs bottom to top).
stacked_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*#//; s/,/ /g' |
    awk -v a="$(hex "$1")" -v b="$(hex "$2")" \
      '{for (i = 1; i <= NF; i++) {if ($i == a) ia = i; if ($i == b) ib = i}} END {exit !(ia && ib && ia > ib)}'
}

for on_top in Yes No; do
  echo "Always on Top $on_top"
  (cd "$work" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
  pid=$!
  E2E_PIDS+=($pid)
  e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" ||
    e2e_fail "the window did not appear: $(cat "$E2E_TMP/corvane.log")"
  window=$(xdotool search --onlyvisible --name "^Corvane v" | head -n1)
  above() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
  not_above() { ! above; }
  e2e_wait_for 10 above || e2e_fail "the window does not stay on top to begin with"
  if [ $on_top = No ]; then
    xdotool windowactivate --sync "$window" key ctrl+a
    e2e_wait_for 10 not_above || e2e_fail "Always on Top did not go off"
  fi
  xdotool windowactivate --sync "$window" key ctrl+x
  e2e_wait_for 10 box_shown || e2e_fail "File > Exit showed no error box"
  box=$(xdotool search --onlyvisible --name ' Free \(' | head -n1)
  [ "$(transient_for "$box")" = "$(hex "$window")" ] ||
    e2e_fail "Always on Top $on_top: the box is transient for '$(transient_for "$box")', not the window $(hex "$window")"
  e2e_wait_for 10 stacked_above "$box" "$window" ||
    e2e_fail "Always on Top $on_top: the box is beneath the window: $(xprop -root _NET_CLIENT_LIST_STACKING)"
  # The window still stays on top as it was: the box did not win by taking that away.
  if [ $on_top = Yes ]; then above || e2e_fail "the window lost its above state to the box"; fi
  xdotool windowactivate --sync "$box" key Return
  e2e_expect_end "$pid" 10 "Always on Top $on_top: after OK"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "Always on Top $on_top: exit code $E2E_RC"
done
echo PASS
