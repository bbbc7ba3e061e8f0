# Shutdown and restart requests against a logind stand-in on a private system bus:
# each request reaches logind once, without interactive authentication; an error
# answer, a logind that never answers, no logind and no bus at all are refusals,
# which the window reports with its message.
# $1 is the corvane binary; the power probe is built next to the tests.
source "$(dirname "$0")/lib.sh"

PROBE=${CORVANE_POWER_PROBE:-$(dirname "$1")/../tests/corvane_power_probe}
[ -x "$PROBE" ] || e2e_fail "power probe not found at $PROBE"
command -v dbus-daemon >/dev/null || e2e_skip "dbus-daemon is not installed"
command -v dbus-send >/dev/null || e2e_skip "dbus-send is not installed"
# Debian's dbusmock lives with the system's python, which an earlier python on PATH may not see.
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || e2e_skip "python3-dbusmock is not installed"

REFUSED="An application refused to terminate"

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || e2e_fail "dbus-daemon did not start"
BUS_ADDRESS=$(sed -n 1p <<<"$bus")
E2E_PIDS+=("$(sed -n 2p <<<"$bus")")
[ -n "$BUS_ADDRESS" ] || e2e_fail "dbus-daemon gave no address"

logind() {
  dbus-send --bus="$BUS_ADDRESS" --print-reply --dest=org.freedesktop.login1 \
    /org/freedesktop/login1 "$@"
}
has_logind() {
  dbus-send --bus="$BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 | grep -q "boolean true"
}
# The calls logind took since the last look, one "Method arguments" line each.
calls() {
  logind org.freedesktop.DBus.Mock.GetCalls |
    awk '/^ *string "/ {gsub(/"/, "", $2); line = $2}
         /^ *variant/ {line = line " " $NF}
         /^      }/ {print line}'
  logind org.freedesktop.DBus.Mock.ClearCalls >/dev/null
}
# Runs the probe with "shutdown|reboot [platform]" and prints what the window would show.
run_probe() { timeout 60 "$PROBE" "$@" 2>>"$E2E_TMP/probe.log"; }
expect_probe() {
  local want=$1 got
  shift
  got=$(run_probe "$@")
  [ "$got" = "$want" ] || e2e_fail "probe $*: said '$got', wanted '$want'"
}
expect_calls() {
  local got
  got=$(calls)
  [ "$got" = "$1" ] || e2e_fail "$2: logind got '$got', wanted '$1'"
}

# No system bus at all, then a bus without logind.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus" expect_probe "$REFUSED" shutdown
export DBUS_SYSTEM_BUS_ADDRESS=$BUS_ADDRESS
expect_probe "$REFUSED" shutdown

/usr/bin/python3 -m dbusmock --template logind >"$E2E_TMP/logind.log" 2>&1 &
LOGIND_PID=$!
E2E_PIDS+=($LOGIND_PID)
e2e_wait_for 20 has_logind || e2e_fail "the logind stand-in did not appear on the bus"

# The NT class powers off, the Windows 95 class shuts down, which here powers off too.
for platform in 2 1; do
  expect_probe accepted shutdown $platform
  expect_calls "PowerOff false" "shutdown on platform $platform"
  expect_probe accepted reboot $platform
  expect_calls "Reboot false" "reboot on platform $platform"
done

# An error answer (an inhibitor, polkit saying no) is a refusal; other requests still work.
logind org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.login1.Manager \
  string:PowerOff string:b string: \
  "string:raise dbus.exceptions.DBusException('Operation denied', name='org.freedesktop.DBus.Error.AccessDenied')" \
  >/dev/null || e2e_fail "could not make logind refuse"
expect_probe "$REFUSED" shutdown
expect_calls "PowerOff false" "refused shutdown"
expect_probe accepted reboot
expect_calls "Reboot false" "reboot after a refused shutdown"

# A logind that never answers: the request gives up and counts as refused, well
# before D-Bus's own 25 s (the bound is for a hang, not a measurement).
kill -STOP $LOGIND_PID
got=$(timeout 20 "$PROBE" reboot 2>>"$E2E_TMP/probe.log")
kill -CONT $LOGIND_PID
[ "$got" = "$REFUSED" ] || e2e_fail "a logind that never answers: the probe said '$got'"
echo "PASS"
