#!/usr/bin/env bash
# A settings file the user may not write. An end the user asked for (File > Exit)
# shows "Unable to write to ..." in the error box while the program still runs; a
# signal then still ends it. An end by signal never waits on a box: the failure goes
# to standard error and the program exits 0 at once. The file stays untouched.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v setpriv >/dev/null || e2e_skip "setpriv is not installed"
e2e_start_x

# Root may write any file, so the program runs as an ordinary user.
user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
work="$E2E_TMP/work"
mkdir -p "$work"
runtime="$E2E_TMP/runtime-user"
mkdir -p -m 700 "$runtime"
chown 65534:65534 "$runtime"
chmod 755 "$E2E_TMP" "$work"
printf '[general]\nRefresh=2000\n' >"$work/corvane.ini"
chmod 444 "$work/corvane.ini"
original=$(cat "$work/corvane.ini")

main_window() { xdotool search --onlyvisible --name "^Corvane v" | head -n1; }
# The error box carries the application title, which the refresh sets to the free RAM.
title_set() { e2e_icon_name "$(main_window)" | grep -q ' Free ('; }
box_shown() { xdotool search --onlyvisible --name ' Free \(' >/dev/null 2>&1; }
start() {
  (cd "$work" && HOME="$work" XDG_RUNTIME_DIR="$runtime" exec "${user[@]}" "$corvane") \
    >"$E2E_TMP/corvane.log" 2>&1 &
  pid=$!
  e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" ||
    e2e_fail "the window did not appear: $(cat "$E2E_TMP/corvane.log")"
  e2e_wait_for 10 title_set || e2e_fail "the first refresh set no title"
  e2e_wait_for 10 e2e_catches "$pid" "$corvane" 15 || e2e_fail "SIGTERM is never caught"
}
exit_from_menu() {
  xdotool windowactivate --sync "$(main_window)" key ctrl+x
  e2e_wait_for 10 box_shown || e2e_fail "File > Exit showed no error box"
  kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended before the box was answered"
}
file_untouched() { [ "$(cat "$work/corvane.ini")" = "$original" ] || e2e_fail "$1: file changed"; }

echo "SIGTERM: no box, the failure on standard error, exit 0"
start
kill -TERM "$pid"
e2e_expect_end "$pid" 5 "SIGTERM with an unwritable settings file"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM: exit code $E2E_RC"
grep -qx "corvane: Unable to write to $work/corvane.ini\." "$E2E_TMP/corvane.log" ||
  e2e_fail "SIGTERM: no message on standard error: $(cat "$E2E_TMP/corvane.log")"
file_untouched SIGTERM

echo "File > Exit: the box while running, OK ends with 0"
start
exit_from_menu
box=$(xdotool search --onlyvisible --name ' Free \(' | head -n1)
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
e2e_expect_end "$pid" 10 "after OK"
[ "$E2E_RC" -eq 0 ] || e2e_fail "File > Exit: exit code $E2E_RC"
file_untouched "File > Exit"

echo "File > Exit, then SIGTERM while the box is open: ends with 0"
start
exit_from_menu
kill -TERM "$pid"
e2e_expect_end "$pid" 5 "SIGTERM with the box open"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM with the box open: exit code $E2E_RC"
file_untouched "SIGTERM with the box open"
echo PASS
