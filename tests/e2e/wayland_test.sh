#!/usr/bin/env bash
# Corvane under a Wayland compositor (weston, headless). With Wayland alone it runs
# natively: it shows its figures, a second start hands over, and SIGTERM writes the
# settings with the stored position untouched, since a Wayland client cannot know
# where its window is. Where XWayland answers it runs through X instead, which puts
# the window at the stored position and writes back where the window really is.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
build=$(dirname "$(dirname "$corvane")")
app_id=$(sed -n 's/^CORVANE_APP_ID:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null)
[ -n "$app_id" ] || e2e_fail "no CORVANE_APP_ID in $build/CMakeCache.txt"
command -v weston >/dev/null || e2e_skip "weston is not installed"

export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# Qt's title-bar plugin (bradient) keeps a buffer in its own static data, and Qt unloads
# the plugin as the program ends: LeakSanitizer then counts that buffer as lost. What is
# tested here does not depend on client-side title bars, so they stay off.
export QT_WAYLAND_DISABLE_WINDOWDECORATION=1

screen_width=1024
screen_height=640
# Starts weston on the socket $1 with the further options given. It logs the Wayland
# requests of its clients (proto), and --debug lets weston-screenshooter take pictures.
start_weston() {
  local name=$1; shift
  weston --backend=headless-backend.so --socket="$name" --use-pixman \
    --width=$screen_width --height=$screen_height \
    --idle-time=0 --debug --logger-scopes=log,proto --log="$E2E_TMP/$name.log" "$@" \
    >"$E2E_TMP/$name-out.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 20 test -S "$XDG_RUNTIME_DIR/$name" || e2e_fail "weston did not start on $name"
}

# How many pure red pixels the compositor shows: the gauges' bars begin in red, and
# nothing else on weston's desktop is red.
red_on_screen() {
  local shots="$E2E_TMP/shots"
  rm -rf "$shots" && mkdir -p "$shots"
  (cd "$shots" && timeout 20 weston-screenshooter) >/dev/null 2>&1 || return 1
  convert "$shots"/*.png -fuzz 20% -fill black +opaque red -fill white -opaque red \
    -format '%[fx:round(mean*w*h)]' info:
}
figures_shown() { [ "$(red_on_screen)" -ge $((red_before + 100)) ]; }

# The settings file's value of a key, or nothing.
ini_value() { sed -n "s/^$2=//p" "$1"; }
maps_have() { grep -q "$2" "/proc/$1/maps"; }

echo "native Wayland"
start_weston corvane-wl
export WAYLAND_DISPLAY=corvane-wl
wl_log="$E2E_TMP/corvane-wl.log"
red_before=$(red_on_screen) || e2e_fail "weston-screenshooter took no picture"
work="$E2E_TMP/work-wayland"
mkdir -p "$work"
printf '[position]\nTop=123\nLeft=45\n[general]\nKilobytes=No\nRefresh=2000\n' >"$work/corvane.ini"
(cd "$work" && exec "$corvane") 2>"$E2E_TMP/first.log" &
first=$!
e2e_wait_for 20 grep -q 'xdg_toplevel@[0-9]*\.set_title("Corvane v' "$wl_log" || {
  if ! kill -0 $first 2>/dev/null && grep -q "no Wayland support installed" "$E2E_TMP/first.log"; then
    e2e_skip "Qt's Wayland platform plugin is not installed"
  fi
  e2e_fail "no Corvane window on the compositor"
}
maps_have $first libQt6WaylandClient || e2e_fail "the Wayland client library is not loaded"
maps_have $first libqxcb && e2e_fail "the X platform plugin is loaded"
grep -q "xdg_toplevel@[0-9]*\.set_app_id(\"$app_id\")" "$wl_log" ||
  e2e_fail "the window's app id is not $app_id: $(grep -o 'set_app_id([^)]*)' "$wl_log")"
e2e_wait_for 20 figures_shown || e2e_fail "no gauge bars on the screen"
echo "runs natively, shows its gauges, app id $app_id"

(cd "$work" && timeout 20 "$corvane") 2>"$E2E_TMP/second.log"
rc=$?
[ $rc -eq 0 ] || e2e_fail "the second start exited $rc"
kill -0 $first 2>/dev/null || e2e_fail "the first instance ended at the hand-over"
echo "a second start hands over"

kill -TERM $first
e2e_expect_end $first 20 "after SIGTERM"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "Wayland"
[ "$(ini_value "$work/corvane.ini" Top)" = 123 ] && [ "$(ini_value "$work/corvane.ini" Left)" = 45 ] ||
  e2e_fail "the stored position was written over: $(cat "$work/corvane.ini")"
[ "$(ini_value "$work/corvane.ini" Kilobytes)" = No ] &&
  [ "$(ini_value "$work/corvane.ini" Refresh)" = 2000 ] ||
  e2e_fail "the settings read at start were not written back: $(cat "$work/corvane.ini")"
echo "SIGTERM: exit code 0, settings written, stored position kept"
kill -TERM "${E2E_PIDS[@]}" 2>/dev/null
wait "${E2E_PIDS[@]}" 2>/dev/null
E2E_PIDS=()

echo "XWayland"
start_weston corvane-xwl --xwayland
xwl_log="$E2E_TMP/corvane-xwl.log"
e2e_wait_for 20 grep -q "xserver listening on display" "$xwl_log" ||
  e2e_fail "weston started no XWayland"
export WAYLAND_DISPLAY=corvane-xwl
export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$xwl_log" | head -n1)

window_of() {
  local w
  w=$(xdotool search --all --onlyvisible --pid "$1" --name '^Corvane v' 2>/dev/null | head -n1)
  [ -n "$w" ] && echo "$w"
}
# The top-left corner of the window's client area, as X sees it.
client_corner() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
    END {print x, y}'
}
# The written position is the frame's corner: the client area lies just inside it.
frame_at() {
  local left=$2 top=$3 x y
  read -r x y <<<"$(client_corner "$1")"
  [ $((x - left)) -ge 0 ] && [ $((x - left)) -le 40 ] && [ $((y - top)) -ge 0 ] &&
    [ $((y - top)) -le 60 ]
}
# Runs Corvane in folder $1, checks that it runs through X and that the window manager
# puts its frame at Left=$2, Top=$3 (both "centred": in the middle of the screen); then
# ends it with SIGTERM and checks that exactly that position was written.
run_through_x() {
  local work=$1 left=$2 top=$3 pid w width height
  (cd "$work" && exec "$corvane") 2>"$E2E_TMP/xwayland.log" &
  pid=$!
  e2e_wait_for 20 window_of $pid || e2e_fail "no Corvane window on XWayland"
  w=$(window_of $pid)
  maps_have $pid libqxcb || e2e_fail "the X platform plugin is not loaded"
  maps_have $pid libQt6WaylandClient && e2e_fail "the Wayland client library is loaded"
  xprop -id "$w" WM_CLASS | grep -q '= "corvane", "corvane"$' ||
    e2e_fail "window class: $(xprop -id "$w" WM_CLASS)"
  if [ "$left" = centred ]; then
    # Centred before it is shown, when its frame is not known: by the client area's size.
    # (XWayland's root window is larger than weston's one output, the screen.)
    read -r width height <<<"$(xwininfo -id "$w" | awk '/Width:/ {w = $2} /Height:/ {h = $2}
      END {print w, h}')"
    left=$((screen_width / 2 - width / 2))
    top=$((screen_height / 2 - height / 2))
  fi
  e2e_wait_for 20 frame_at "$w" "$left" "$top" ||
    e2e_fail "client area at $(client_corner "$w") is not inside a frame at $left,$top"
  kill -TERM $pid
  e2e_expect_end $pid 20 "XWayland: after SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "XWayland: exit code $E2E_RC"
  e2e_expect_settings_keys "$work/corvane.ini" "XWayland"
  [ "$(ini_value "$work/corvane.ini" Left),$(ini_value "$work/corvane.ini" Top)" = "$left,$top" ] ||
    e2e_fail "XWayland: the window was at $left,$top, but: $(cat "$work/corvane.ini")"
}

work="$E2E_TMP/work-xwayland-new"
mkdir -p "$work"
run_through_x "$work" centred centred
echo "a first start is centred and written where its window was"

work="$E2E_TMP/work-xwayland-stored"
mkdir -p "$work"
printf '[position]\nTop=123\nLeft=45\n' >"$work/corvane.ini"
run_through_x "$work" 45 123
echo "the stored position is where the window opens, and is written back"
echo PASS
