#!/usr/bin/env bash
# A settings file the user may not write: the end shows "Unable to write to ..." in
# the error box, and after OK the program still exits 0 with the file untouched.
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

(cd "$work" && HOME="$work" XDG_RUNTIME_DIR="$runtime" exec "${user[@]}" "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "the window did not appear: $(cat "$E2E_TMP/corvane.log")"
sleep 0.5
kill -TERM "$pid"
# The error box carries the application title, which the refresh set to the free RAM.
e2e_wait_for 10 xdotool search --onlyvisible --name ' Free \(' || e2e_fail "no error box"
box=$(xdotool search --onlyvisible --name ' Free \(' | head -n1)
kill -0 "$pid" 2>/dev/null || e2e_fail "the program ended before the box was answered"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key --window "$box" Return
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { kill -9 "$pid"; e2e_fail "still running after OK"; }
wait "$pid"; rc=$?
[ "$rc" -eq 0 ] || e2e_fail "exit code $rc"
[ "$(cat "$work/corvane.ini")" = "$(printf '[general]\nRefresh=2000')" ] || e2e_fail "file changed"
echo PASS
