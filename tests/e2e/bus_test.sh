#!/usr/bin/env bash
# A bus daemon that takes the connection and then stops somewhere on the way in (junk
# for an answer, half a line, silence after the login) never holds Corvane: the window
# comes and a signal ends it in order, /O ends, a signal during the probes ends the start
# at once, the unattended run asks no bus it does not use, and a second start hands over
# without asking any bus.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v python3 >/dev/null || e2e_skip "python3 is not installed"
e2e_start_x

# A fake bus daemon at socket $1 in mode $2 (junk, half, login), logging every
# connection to $1.log. It answers the client's first bytes with junk, with half a line,
# or with the OK of a login, and then says nothing more.
fake_bus() {
  python3 - "$1" "$2" <<'EOF' &
import os, socket, sys, threading
path, mode = sys.argv[1], sys.argv[2]
answers = {"junk": b"HTTP/1.1 400 Bad Request\r\n\r\n", "half": b"OK 81db343c3f",
           "login": b"OK 81db343c3faae457d4e0d3166b251534\r\n"}
server = socket.socket(socket.AF_UNIX)
server.bind(path)
server.listen(16)
held = []
while True:
    client, _ = server.accept()
    held.append(client)
    client.recv(256)
    with open(path + ".log", "a") as log:
        log.write("connected\n")
    client.sendall(answers[mode])
EOF
  E2E_PIDS+=($!)
  e2e_wait_for 10 test -S "$1" || e2e_fail "the fake bus at $1 did not start"
}
connections() { cat "$1.log" 2>/dev/null | wc -l; }

# Runs the window with one fake bus, waits for it, ends it with SIGTERM.
for mode in junk half login; do
  for bus in session system; do
    what="$bus bus, $mode"
    socket="$E2E_TMP/$bus-$mode.socket"
    fake_bus "$socket" "$mode"
    variable=DBUS_${bus^^}_BUS_ADDRESS
    work="$E2E_TMP/work-$bus-$mode"
    mkdir -p "$work"
    log="$E2E_TMP/corvane-$bus-$mode.log"
    (cd "$work" && exec env "$variable=unix:path=$socket" "$corvane") >"$log" 2>&1 &
    pid=$!
    e2e_wait_for 20 xdotool search --onlyvisible --pid "$pid" --name "^Corvane v" ||
      e2e_fail "$what: no window"
    kill -TERM "$pid"
    e2e_expect_end "$pid" 10 "$what: SIGTERM"
    [ "$E2E_RC" -eq 0 ] || e2e_fail "$what: exit code $E2E_RC"
    e2e_expect_settings_keys "$work/corvane.ini" "$what"
    grep -q "^corvane: the $bus bus .*; running without it\.$" "$log" || e2e_fail "$what: not said: $(cat "$log")"

    # /O on a display uses the session bus (the accessibility bridge), never the system bus.
    before=$(connections "$socket")
    env "$variable=unix:path=$socket" "$corvane" /O 1 >"$E2E_TMP/corvane-$bus-$mode-o.log" 2>&1 &
    pid=$!
    e2e_expect_end "$pid" 120 "$what: /O 1"
    [ "$E2E_RC" -eq 0 ] || e2e_fail "$what: /O 1 exited $E2E_RC"
    after=$(connections "$socket")
    if [ "$bus" = system ]; then
      [ "$after" -eq "$before" ] || e2e_fail "$what: /O asked the system bus"
    else
      [ "$after" -gt "$before" ] || e2e_fail "$what: /O on a display did not probe the session bus"
    fi
    echo "$what: window, settings written, exit code 0; /O 1 ended"
  done
done

echo "/O without a display asks no bus"
socket="$E2E_TMP/session-offscreen.socket"
fake_bus "$socket" login
env -u DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$socket" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket" \
  "$corvane" /O 1 >"$E2E_TMP/corvane-offscreen.log" 2>&1 &
pid=$!
e2e_expect_end "$pid" 120 "/O without a display"
[ "$E2E_RC" -eq 0 ] || e2e_fail "/O without a display exited $E2E_RC"
[ "$(connections "$socket")" -eq 0 ] || e2e_fail "/O without a display asked a bus"

echo "SIGTERM while both buses are probed"
session="$E2E_TMP/session-probed.socket"
system="$E2E_TMP/system-probed.socket"
fake_bus "$session" login
fake_bus "$system" login
work="$E2E_TMP/work-probed"
mkdir -p "$work"
(cd "$work" && exec env DBUS_SESSION_BUS_ADDRESS="unix:path=$session" \
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$system" "$corvane") >"$E2E_TMP/corvane-probed.log" 2>&1 &
pid=$!
# Both daemons have let the probe log in and now keep it waiting for Hello.
both_probed() { [ "$(connections "$session")" -ge 1 ] && [ "$(connections "$system")" -ge 1 ]; }
e2e_wait_for 10 both_probed ||
  e2e_fail "the probes never reached the buses"
kill -TERM "$pid"
e2e_expect_end "$pid" 10 "SIGTERM during the probes"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM during the probes: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "SIGTERM during the probes"
# Cut short, not timed out: a probe that ran to its time-out would say so.
if grep -q "running without it" "$E2E_TMP/corvane-probed.log"; then
  e2e_fail "the probes ran on after SIGTERM: $(cat "$E2E_TMP/corvane-probed.log")"
fi

echo "a second start hands over without asking the bus"
work="$E2E_TMP/work-first"
mkdir -p "$work"
(cd "$work" && exec env DBUS_SESSION_BUS_ADDRESS="corvane-test-no-bus:" "$corvane") \
  >"$E2E_TMP/corvane-first.log" 2>&1 &
first=$!
E2E_PIDS+=($first)
e2e_wait_for 20 xdotool search --onlyvisible --pid "$first" --name "^Corvane v" || e2e_fail "no first window"
socket="$E2E_TMP/session-second.socket"
fake_bus "$socket" login
DBUS_SESSION_BUS_ADDRESS="unix:path=$socket" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$socket" \
  timeout 20 "$corvane" >"$E2E_TMP/corvane-second.log" 2>&1
rc=$?
[ $rc -eq 0 ] || e2e_fail "the second start exited $rc"
[ "$(connections "$socket")" -eq 0 ] || e2e_fail "the second start asked a bus"
kill -TERM "$first"
e2e_expect_end "$first" 10 "the first window"
echo PASS
