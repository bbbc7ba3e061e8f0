#!/usr/bin/env bash
# The unattended run: headless and in a real X server, and Esc ending it early.
set -u
corvane=$1
source "$(dirname "$0")/lib.sh"

echo "headless /O 1"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$corvane" /O 1
rc=$?
[ $rc -eq 0 ] || e2e_fail "headless /O 1 exited $rc"

echo "headless interactive start is refused with a message"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$corvane" 2>&1)
rc=$?
[ $rc -eq 1 ] || e2e_fail "interactive start without a display exited $rc"
grep -q "corvane /O" <<<"$out" || e2e_fail "no hint at the /O mode: $out"

echo "a named display that cannot be used: said and exit 1, /O runs without it"
for display in "DISPLAY=:77" "WAYLAND_DISPLAY=corvane-no-compositor"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$E2E_TMP" \
    timeout 20 "$corvane" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || e2e_fail "$display: interactive start exited $rc: $out"
  grep -q "${display#*=}" <<<"$out" || e2e_fail "$display: the message does not name it: $out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$E2E_TMP" \
    timeout 120 "$corvane" /O 1
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "$display: /O 1 exited $rc"
done

e2e_start_x

echo "/O 1 in a real X server"
timeout 120 "$corvane" /O 1
rc=$?
[ $rc -eq 0 ] || e2e_fail "/O 1 under X exited $rc"

echo "Esc ends a long pass early"
limit=$((8 * 1024 * 1024 * 1024))
e2e_make_cgroup $limit
cg=$E2E_CGROUP
[ -n "$cg" ] || e2e_skip "no memory cgroup can be made here, so a long pass would fill the machine"
e2e_in_cgroup "$cg" timeout 300 "$corvane" /O 100 &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name 'Corvane - \[Command Line Mode\]' 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || e2e_fail "the command-line window never showed"
# A title bar and nothing to press: the Motif hints allow moving only (flags: functions
# and decorations; functions: move; decorations: border and title). Window managers that
# read them (openbox keeps its buttons whatever a window asks) draw no buttons.
# The window is found by name as soon as it exists, before it is shown and asks.
title_bar_only() {
  [ "$(xprop -id "$wid" _MOTIF_WM_HINTS)" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0" ]
}
e2e_wait_for 10 title_bar_only ||
  e2e_fail "the window asks for more than a title bar: $(xprop -id "$wid" _MOTIF_WM_HINTS)"
xdotool windowactivate --sync "$wid" key Escape
wait $pid
rc=$?
[ $rc -eq 0 ] || e2e_fail "/O 100 after Esc exited $rc"
peak=$(e2e_peak_usage "$cg")
echo "peak cgroup usage after Esc: $peak of $limit"
[ "$peak" -lt $((limit / 2)) ] || e2e_fail "the pass ran on after Esc (peak $peak)"
echo "PASS"
