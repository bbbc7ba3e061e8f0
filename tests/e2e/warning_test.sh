#!/usr/bin/env bash
# The low-memory warning against real D-Bus peers: the program sees scripted memory
# figures (a file bound over /proc/meminfo in a mount namespace of its own) and
# python3-dbusmock plays the notification service on a private session bus and
# low-memory-monitor on a private system bus.
# - Free memory falling below 5 % sends exactly one Notify, naming the figure, with
#   the Optimize action; picking the action runs an optimization (the balloon grows).
# - A warning of low-memory-monitor leads to one notice.
# - Without a notification service the tray icon shows the message.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

[ "$(id -u)" = 0 ] || e2e_skip "binding a file over /proc/meminfo needs root"
command -v unshare >/dev/null || e2e_skip "unshare is not installed"
command -v dbus-daemon >/dev/null || e2e_skip "dbus-daemon is not installed"
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || e2e_skip "python3-dbusmock is not installed"
unshare -m true 2>/dev/null || e2e_skip "no mount namespaces here"

# Three private buses, each ended with the test: the session's, the system's, and a
# session bus without a notification service. (Called in a command substitution, the
# bus's pid would be recorded in a subshell and the daemon left running.)
e2e_start_system_bus
SESSION=$E2E_BUS
e2e_start_system_bus
SYSTEM=$E2E_BUS
e2e_start_system_bus
EMPTY_SESSION=$E2E_BUS

has_name() {
  dbus-send --bus="$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$2" | grep -q "boolean true"
}
DBUS_SESSION_BUS_ADDRESS=$SESSION /usr/bin/python3 -m dbusmock --template notification_daemon \
  -p '{"capabilities": "body actions"}' >"$E2E_TMP/notifications.log" 2>&1 &
E2E_PIDS+=($!)
DBUS_SYSTEM_BUS_ADDRESS=$SYSTEM /usr/bin/python3 -m dbusmock --template low_memory_monitor \
  >"$E2E_TMP/monitor.log" 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 20 has_name "$SESSION" org.freedesktop.Notifications || e2e_fail "no notification stand-in"
e2e_wait_for 20 has_name "$SYSTEM" org.freedesktop.LowMemoryMonitor || e2e_fail "no low-memory-monitor stand-in"

# The Notify calls the stand-in took, one line each: summary|body|actions.
notices() {
  DBUS_SESSION_BUS_ADDRESS=$SESSION /usr/bin/python3 - <<'PY'
import dbus
mock = dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.Notifications",
    "/org/freedesktop/Notifications"), "org.freedesktop.DBus.Mock")
for _, method, args in mock.GetCalls():
    if method == "Notify":
        print("%s|%s|%s" % (args[3], args[4], ",".join(args[5])))
PY
}
# A notice's text takes more than one line: each begins with the title.
notice_count() { notices | grep -c '^Memory is running low|'; }
# Picks the action of notice $1 as a user would: the service's ActionInvoked signal.
pick_action() {
  DBUS_SESSION_BUS_ADDRESS=$SESSION /usr/bin/python3 - "$1" <<'PY'
import dbus, sys
mock = dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.Notifications",
    "/org/freedesktop/Notifications"), "org.freedesktop.DBus.Mock")
mock.EmitSignal("org.freedesktop.Notifications", "ActionInvoked", "us",
                [dbus.UInt32(int(sys.argv[1])), "optimize"])
PY
}
monitor_warns() {
  DBUS_SYSTEM_BUS_ADDRESS=$SYSTEM /usr/bin/python3 - "$1" <<'PY'
import dbus, sys
bus = dbus.bus.BusConnection(__import__("os").environ["DBUS_SYSTEM_BUS_ADDRESS"])
dbus.Interface(bus.get_object("org.freedesktop.LowMemoryMonitor", "/org/freedesktop/LowMemoryMonitor"),
               "org.freedesktop.DBus.Mock").EmitWarning(dbus.Byte(int(sys.argv[1])))
PY
}

# 2 GiB of RAM with $1 MiB available; rewritten in place, so the bound file follows.
MEMINFO="$E2E_TMP/meminfo"
set_free() {
  printf 'MemTotal: 2097152 kB\nMemFree: %d kB\nMemAvailable: %d kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n' \
    $(($1 * 1024)) $(($1 * 1024)) >"$MEMINFO"
}

e2e_start_x with-tray
WORK="$E2E_TMP/work"
mkdir -p "$WORK"

# Starts Corvane on the given session bus with the scripted figures; CORVANE_PID.
start_corvane() {
  local session=$1 log=$2
  printf '[general]\nRefresh=250\n[optimization]\nMaximum=No\nForce=No\nTo_Free=20\n' >"$WORK/corvane.ini"
  (cd "$WORK" && DBUS_SESSION_BUS_ADDRESS=$session DBUS_SYSTEM_BUS_ADDRESS=$SYSTEM \
    exec unshare -m --propagation private sh -c 'mount --bind "$1" /proc/meminfo && shift && exec "$@"' \
    sh "$MEMINFO" "$corvane") >"$E2E_TMP/$log.log" 2>&1 &
  CORVANE_PID=$!
  E2E_PIDS+=($CORVANE_PID)
  e2e_wait_for 20 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "no window ($log)"
}
stop_corvane() {
  kill -TERM "$CORVANE_PID"
  e2e_expect_end "$CORVANE_PID" 20 "Corvane after SIGTERM"
  [ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
}
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$CORVANE_PID/status"; }
# Each refresh puts the free memory in the title (in kB, the default unit). Changing
# the figures and waiting for the title to follow marks a refresh that read them.
shows_free() {
  e2e_icon_name "$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)" |
    grep -q "^$(($1 * 1024)) Kb Free"
}
# The one notice: its title, its first line, then the programs holding the most (whatever
# runs on this machine: one to three names with a size), and its action.
expect_notice() {
  local size='[0-9]+(\.[0-9])? (Gb|Mb|Kb)'
  local holders="Holding the most: [^,]+ $size(, [^,]+ $size){0,2}"
  [[ "$(notices)" =~ ^"Memory is running low|$1"$'\n'$holders"|optimize,Optimize"$ ]] ||
    e2e_fail "notices: '$(notices)', wanted '$1' and the programs holding the most"
}
refresh_with() {
  set_free "$1"
  e2e_wait_for 10 shows_free "$1" || e2e_fail "no refresh read $1 Mb free"
}

# Free memory runs low: exactly one notice, however many refreshes see it low.
set_free 1024
start_corvane "$SESSION" free
refresh_with 1024
refresh_with 1023
[ "$(notice_count)" = 0 ] || e2e_fail "a notice with half the memory free: $(notices)"
set_free 60
noticed() { [ "$(notice_count)" -ge 1 ]; }
e2e_wait_for 10 noticed || e2e_fail "no notice when free memory ran low"
refresh_with 59
refresh_with 60
expect_notice "Free memory is down to 3 % (60 Mb of 2048 Mb)"

# Its Optimize runs an optimization: the balloon takes 20 % of the 2 GiB.
before=$(peak_kb)
set_free 1024
pick_action 1
grown() { [ $(($(peak_kb) - before)) -gt $((300 * 1024)) ]; }
e2e_wait_for 30 grown ||
  e2e_fail "the notice's Optimize grew no balloon (peak $before kB, now $(peak_kb) kB)"
stop_corvane

# low-memory-monitor's warning stands for the pressure figure: one notice.
DBUS_SESSION_BUS_ADDRESS=$SESSION /usr/bin/python3 -c '
import dbus
dbus.Interface(dbus.SessionBus().get_object("org.freedesktop.Notifications",
    "/org/freedesktop/Notifications"), "org.freedesktop.DBus.Mock").ClearCalls()'
start_corvane "$SESSION" monitor
# A warning sent before the program listens is lost: it is sent again until one counts.
warned() { monitor_warns 100 && noticed; }
e2e_wait_for 10 warned || e2e_fail "no notice after the monitor's warning"
refresh_with 1023
refresh_with 1024
expect_notice "The system's low-memory monitor reports that memory is running low"
stop_corvane

# No notification service: the tray icon's message, a window of its own, appears.
start_corvane "$EMPTY_SESSION" tray
windows() { xdotool search --onlyvisible --class corvane | sort; }
e2e_wait_for 15 e2e_embedded_icon corvane || e2e_fail "no tray icon"
refresh_with 1023
windows >"$E2E_TMP/before"
set_free 60
new_window() { [ "$(windows | comm -13 "$E2E_TMP/before" - | wc -l)" -ge 1 ]; }
e2e_wait_for 10 new_window ||
  e2e_fail "no tray message without a notification service"
stop_corvane
[ "$(notice_count)" = 1 ] || e2e_fail "the tray run reached the notification stand-in: $(notices)"
echo PASS
