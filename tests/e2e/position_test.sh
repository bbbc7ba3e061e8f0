#!/usr/bin/env bash
# A stored position the title bar could not be reached at (Top and Left from a run at
# scale 1, shown at QT_SCALE_FACTOR=2 on a 1024 x 768 screen) opens the window in
# view, and the end writes where the window then stands; a position in view is kept
# at either scale.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
e2e_start_x
screen_w=1024
screen_h=768

work="$E2E_TMP/work"
mkdir -p "$work"
key() { sed -n "s/^$1=//p" "$work/corvane.ini"; }
has_frame() { xprop -id "$window" -notype _NET_FRAME_EXTENTS | grep -q '= '; }

# Runs Corvane at scale $1 with Top=$2 and Left=$3 stored, and sets fx, fy (the frame's
# top-left corner), the client area's x, width w and height h, and the frame's left,
# right, top and bottom widths fl, fr, ft and fb, in screen pixels.
run() {
  printf '[position]\nTop=%s\nLeft=%s\n' "$2" "$3" >"$work/corvane.ini"
  (cd "$work" && QT_SCALE_FACTOR=$1 exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
  pid=$!
  E2E_PIDS+=($pid)
  e2e_wait_for 15 xdotool search --onlyvisible --name '^Corvane v' ||
    e2e_fail "scale $1: the window did not appear: $(cat "$E2E_TMP/corvane.log")"
  window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)
  e2e_wait_for 10 has_frame || e2e_fail "scale $1: the window manager gave no frame"
  local geometry y
  IFS=', ' read -r fl fr ft fb < <(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/.*= //')
  geometry=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  fx=$((x - fl))
  fy=$((y - ft))
}
# Ends the run and expects Top and Left written as the frame's corner, in the scale's
# pixels (Qt may round a halved odd pixel either way).
end_and_expect_written() {
  kill -TERM "$pid"
  e2e_expect_end "$pid" 10 "scale $1: SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "scale $1: exit code $E2E_RC"
  local top left
  top=$(key Top)
  left=$(key Left)
  [ $((top * $1 - fy)) -ge -1 ] && [ $((top * $1 - fy)) -le 1 ] &&
    [ $((left * $1 - fx)) -ge -1 ] && [ $((left * $1 - fx)) -le 1 ] ||
    e2e_fail "scale $1: wrote Top=$top Left=$left, the frame stood at $fx,$fy"
}

echo "stored at scale 1, shown at scale 2: moved into view"
run 2 786 999
# The whole title bar on the screen, but for the frame's thin side borders: the window
# manager tells their width only once it has framed the shown window.
[ $fx -ge $((-fl - fr)) ] && [ $((fx + w)) -le $screen_w ] && [ $fy -ge 0 ] && [ $((fy + ft)) -le $screen_h ] ||
  e2e_fail "the title bar is out of reach: frame at $fx,$fy, client area $w wide, frame top $ft high"
end_and_expect_written 2

echo "in view at scale 2: kept"
run 2 40 50
[ "$fx,$fy" = "100,80" ] || e2e_fail "a position in view moved: frame at $fx,$fy, not 100,80"
end_and_expect_written 2
[ "$(key Top),$(key Left)" = "40,50" ] || e2e_fail "wrote Top=$(key Top) Left=$(key Left), not 40,50"

echo "title bar in view at scale 1, the rest partly below the screen: kept"
run 1 600 700
[ "$fx,$fy" = "700,600" ] || e2e_fail "a reachable title bar moved: frame at $fx,$fy, not 700,600"
end_and_expect_written 1
echo "no stored position: the frame, not only the client area, in the middle of the screen"
run 1 -1 -1
centred() {
  run_frame=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/.*= //')
  geometry=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  fx=$((x - fl))
  fy=$((y - ft))
  [ "$fx,$fy" = "$((screen_w / 2 - (w + fl + fr) / 2)),$((screen_h / 2 - (h + ft + fb) / 2))" ]
}
e2e_wait_for 5 centred ||
  e2e_fail "the frame stands at $fx,$fy, not $((screen_w / 2 - (w + fl + fr) / 2)),$((screen_h / 2 - (h + ft + fb) / 2)) (client area ${w}x$h, frame $run_frame)"
end_and_expect_written 1
echo PASS
