#!/usr/bin/env bash
# Shutdown and restart requests against a logind stand-in on a private system bus:
# each request reaches logind once, with interactive authentication allowed, and the
# window goes on repainting while it waits. An error answer, a logind that never
# answers, no logind, no bus and a stopped bus are refusals, which the window reports
# with its message and the cause on a second line; the D-Bus error goes to standard
# error.
# $1 is the corvane binary; the power probe is built next to the tests.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

PROBE=${CORVANE_POWER_PROBE:-$(dirname "$corvane")/../tests/corvane_power_probe}
[ -x "$PROBE" ] || e2e_fail "power probe not found at $PROBE"
REFUSED="An application refused to terminate"
NOT_RUNNING="The system's power service (systemd-logind) is not running."

e2e_start_system_bus
BUS_PID=${E2E_PIDS[-1]}

# Runs the probe with "shutdown|reboot [platform [reply time-out]]"; sets SHOWN to what
# the window would show and TICKS / REPAINTS to how often its timer ran and it
# repainted while the request waited. Fails (with PROBE_ERROR set) instead of ending the
# test, so that a process stopped meanwhile can be continued first.
run_probe() {
  local out
  TICKS='' REPAINTS=''
  out=$(timeout 60 "$PROBE" "$@" 2>>"$E2E_TMP/probe.log") || {
    PROBE_ERROR="probe $*: ended with $?"
    return 1
  }
  SHOWN=$(sed '$d' <<<"$out")
  read -r TICKS REPAINTS < <(sed -n '$s/^while waiting: \([0-9]*\) timer runs, \([0-9]*\) repaints$/\1 \2/p' <<<"$out")
  [ -n "$REPAINTS" ] || {
    PROBE_ERROR="probe $*: no report of the wait in '$out'"
    return 1
  }
}
# Runs the probe while process $1 is stopped.
run_probe_stopped() {
  local pid=$1 rc
  shift
  kill -STOP "$pid"
  run_probe "$@"
  rc=$?
  kill -CONT "$pid"
  [ $rc = 0 ] || e2e_fail "$PROBE_ERROR"
}
expect_probe() {
  local want=$1
  shift
  run_probe "$@" || e2e_fail "$PROBE_ERROR"
  [ "$SHOWN" = "$want" ] || e2e_fail "probe $*: showed '$SHOWN', wanted '$want'"
}
# The window ran on while it waited: a blocking request runs neither timer nor repaint.
expect_window_ran() {
  echo "$1: timer ran $TICKS times, $REPAINTS repaints while waiting"
  [ "$TICKS" -ge 10 ] && [ "$REPAINTS" -ge 10 ] ||
    e2e_fail "$1: while the request waited the timer ran $TICKS times and the window repainted $REPAINTS times"
}
expect_calls() {
  local got
  got=$(e2e_logind_calls)
  e2e_logind_clear_calls
  [ "$got" = "$1" ] || e2e_fail "$2: logind got '$got', wanted '$1'"
}
logind_answers() {
  e2e_logind org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.login1.Manager \
    "string:$1" string:b string: "string:$2" >/dev/null || e2e_fail "could not change logind's $1"
}

# No system bus at all, then a bus without logind.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus" expect_probe "$REFUSED
$NOT_RUNNING" shutdown
export DBUS_SYSTEM_BUS_ADDRESS=$E2E_BUS
expect_probe "$REFUSED
$NOT_RUNNING" shutdown
grep -q "org.freedesktop.DBus.Error.ServiceUnknown" "$E2E_TMP/probe.log" ||
  e2e_fail "the bus's error is not on standard error"

# A stopped bus daemon takes the connection and says nothing: the window runs on
# until the connection gives up.
run_probe_stopped "$BUS_PID" reboot
[ "$SHOWN" = "$REFUSED
$NOT_RUNNING" ] || e2e_fail "a stopped bus: the probe showed '$SHOWN'"
expect_window_ran "a stopped bus"

e2e_start_logind

# The NT class powers off, the Windows 95 class shuts down, which here powers off too;
# polkit may ask the user (interactive).
for platform in 2 1; do
  expect_probe accepted shutdown $platform
  expect_calls "PowerOff true" "shutdown on platform $platform"
  expect_probe accepted reboot $platform
  expect_calls "Reboot true" "reboot on platform $platform"
done

# Error answers are refusals with their cause; the error's name and text reach standard
# error; other requests still work.
while IFS='|' read -r name reason; do
  logind_answers PowerOff "raise dbus.exceptions.DBusException('Stand-in refusal', name='$name')"
  expect_probe "$REFUSED
$reason" shutdown
  expect_calls "PowerOff true" "shutdown refused with $name"
  grep -q "$name: Stand-in refusal" "$E2E_TMP/probe.log" || e2e_fail "$name is not on standard error"
done <<'EOF'
org.freedesktop.DBus.Error.AccessDenied|Not allowed by the system's policy.
org.freedesktop.DBus.Error.InteractiveAuthorizationRequired|Not allowed by the system's policy.
org.freedesktop.login1.BlockedByInhibitorLock|Another program is blocking shutdown and restart.
org.freedesktop.login1.OperationInProgress|A shutdown or restart is already under way.
org.example.Unforeseen|The system's power service reported an error.
EOF
expect_probe accepted reboot
expect_calls "Reboot true" "reboot after a refused shutdown"

# A logind that takes 3 s (polkit asking for a password): the window runs on meanwhile.
logind_answers Reboot "import time; time.sleep(3)"
expect_probe accepted reboot
expect_calls "Reboot true" "a late reboot"
expect_window_ran "a logind that answers late"

# A logind that never answers: the request gives up after its time-out (1.5 s here)
# and counts as refused; the window runs on meanwhile.
run_probe_stopped "$E2E_LOGIND_PID" shutdown 2 1500
[ "$SHOWN" = "$REFUSED
The system's power service did not answer." ] || e2e_fail "a logind that never answers: the probe showed '$SHOWN'"
expect_window_ran "a logind that never answers"
echo "PASS"
