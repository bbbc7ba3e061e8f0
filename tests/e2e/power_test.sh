# Shutdown and restart requests against a logind stand-in on a private system bus:
# each request reaches logind once, without interactive authentication; an error
# answer, a logind that never answers, no logind and no bus at all are refusals,
# which the window reports with its message.
# $1 is the corvane binary; the power probe is built next to the tests.
source "$(dirname "$0")/lib.sh"

PROBE=${CORVANE_POWER_PROBE:-$(dirname "$1")/../tests/corvane_power_probe}
[ -x "$PROBE" ] || e2e_fail "power probe not found at $PROBE"
REFUSED="An application refused to terminate"

e2e_start_system_bus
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
  got=$(e2e_logind_calls)
  e2e_logind_clear_calls
  [ "$got" = "$1" ] || e2e_fail "$2: logind got '$got', wanted '$1'"
}

# No system bus at all, then a bus without logind.
DBUS_SYSTEM_BUS_ADDRESS="unix:path=$E2E_TMP/no-bus" expect_probe "$REFUSED" shutdown
export DBUS_SYSTEM_BUS_ADDRESS=$E2E_BUS
expect_probe "$REFUSED" shutdown

e2e_start_logind

# The NT class powers off, the Windows 95 class shuts down, which here powers off too.
for platform in 2 1; do
  expect_probe accepted shutdown $platform
  expect_calls "PowerOff false" "shutdown on platform $platform"
  expect_probe accepted reboot $platform
  expect_calls "Reboot false" "reboot on platform $platform"
done

# An error answer (an inhibitor, polkit saying no) is a refusal; other requests still work.
e2e_logind org.freedesktop.DBus.Mock.AddMethod string:org.freedesktop.login1.Manager \
  string:PowerOff string:b string: \
  "string:raise dbus.exceptions.DBusException('Operation denied', name='org.freedesktop.DBus.Error.AccessDenied')" \
  >/dev/null || e2e_fail "could not make logind refuse"
expect_probe "$REFUSED" shutdown
expect_calls "PowerOff false" "refused shutdown"
expect_probe accepted reboot
expect_calls "Reboot false" "reboot after a refused shutdown"

# A logind that never answers: the request gives up and counts as refused, well
# before D-Bus's own 25 s (the bound is for a hang, not a measurement).
kill -STOP $E2E_LOGIND_PID
got=$(timeout 20 "$PROBE" reboot 2>>"$E2E_TMP/probe.log")
kill -CONT $E2E_LOGIND_PID
[ "$got" = "$REFUSED" ] || e2e_fail "a logind that never answers: the probe said '$got'"
echo "PASS"
