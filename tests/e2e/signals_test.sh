#!/usr/bin/env bash
# Signals end the program in order at any moment, and never leave it waiting: while the
# settings cannot be written, while a start-up error box is open, before the window
# exists, and during an unattended pass.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
# A script's background jobs ignore SIGINT, and Corvane keeps a signal ignored at start
# ignored: the runs below that are sent SIGINT get its default back first (env
# --default-signal), as a job of an interactive shell has it.
# Bus daemons this test stops; resumed before anything ends them.
STOPPED=()
trap 'kill -CONT "${STOPPED[@]}" 2>/dev/null; e2e_cleanup; e2e_cleanup_cgroups' EXIT
e2e_start_x


echo "settings that cannot be written: SIGTERM ends with 0 and says why"
for kind in fifo devzero; do
  work="$E2E_TMP/work-$kind"
  mkdir -p "$work"
  case $kind in
    fifo) mkfifo "$work/corvane.ini" ;;
    devzero) ln -s /dev/zero "$work/corvane.ini" ;;
  esac
  (cd "$work" && exec "$corvane") >"$E2E_TMP/corvane-$kind.log" 2>&1 &
  pid=$!
  e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "$kind: no window"
  kill -TERM "$pid"
  e2e_expect_end "$pid" 5 "$kind in place of the settings"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$kind: exit code $E2E_RC"
  grep -qx "corvane: Unable to write to $work/corvane.ini\." "$E2E_TMP/corvane-$kind.log" ||
    e2e_fail "$kind: no message: $(cat "$E2E_TMP/corvane-$kind.log")"
done

echo "a signal while the start-up error box is open"
for sig in TERM HUP INT; do
  work="$E2E_TMP/work-box-$sig"
  mkdir -p "$work/windir"
  printf '[vcache]\nminfilecache=junk\n' >"$work/windir/system.ini"
  (cd "$work" && CORVANE_WINDIR="$work/windir" exec env --default-signal=INT "$corvane") \
    >"$E2E_TMP/corvane-box.log" 2>&1 &
  pid=$!
  # The box comes before the main window and carries the application's title.
  e2e_wait_for 10 xdotool search --onlyvisible --name '^Corvane$' || e2e_fail "SIG$sig: no error box"
  kill -s "$sig" "$pid"
  e2e_expect_end "$pid" 5 "SIG$sig during the start-up box"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "SIG$sig during the start-up box: exit code $E2E_RC"
  e2e_expect_settings_keys "$work/corvane.ini" "SIG$sig during the start-up box"
done

echo "a signal as soon as the program catches it, before the window exists"
work="$E2E_TMP/work-early"
mkdir -p "$work"
(cd "$work" && exec "$corvane") >"$E2E_TMP/corvane-early.log" 2>&1 &
pid=$!
e2e_wait_for 10 e2e_catches "$pid" "$corvane" 15 || e2e_fail "SIGTERM is never caught"
kill -TERM "$pid"
e2e_expect_end "$pid" 10 "SIGTERM at start"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM at start: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "SIGTERM at start"
if xdotool search --onlyvisible --name "^Corvane v" >/dev/null 2>&1; then
  e2e_fail "a window is left on screen"
fi

echo "a signal during an unattended pass ends it like Esc"
limit=$((8 * 1024 * 1024 * 1024))
for sig in TERM HUP INT; do
  e2e_make_cgroup $limit
  cg=$E2E_CGROUP
  [ -n "$cg" ] || e2e_skip "no memory cgroup can be made here, so a long pass would fill the machine"
  e2e_in_cgroup "$cg" env --default-signal=INT "$corvane" /O 100 &
  pid=$!
  e2e_wait_for 10 xdotool search --name 'Corvane - \[Command Line Mode\]' ||
    e2e_fail "SIG$sig: the command-line window never showed"
  kill -s "$sig" "$pid"
  e2e_expect_end "$pid" 5 "SIG$sig during a pass"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "SIG$sig during a pass: exit code $E2E_RC"
  peak=$(e2e_peak_usage "$cg")
  echo "SIG$sig: peak cgroup usage $peak of $limit"
  [ "$peak" -lt $((limit / 2)) ] || e2e_fail "SIG$sig: the pass ran on (peak $peak)"
done
echo "signals ignored at start stay ignored: nohup, a background job's SIGINT"
work="$E2E_TMP/work-nohup"
mkdir -p "$work"
# SIGHUP as nohup leaves it, SIGINT as a script's background job has it.
(cd "$work" && exec env --ignore-signal=INT nohup "$corvane") >"$E2E_TMP/corvane-nohup.log" 2>&1 &
pid=$!
e2e_wait_for 10 xdotool search --onlyvisible --pid "$pid" --name "^Corvane v" || e2e_fail "nohup: no window"
# First, as it also shows the program running: the checks of what it does not catch
# below then cannot pass on another process.
e2e_catches "$pid" "$corvane" 15 || e2e_fail "nohup: SIGTERM is not caught"
ignored=$(awk '/^SigIgn:/ {print $2}' "/proc/$pid/status")
for sig in 1 2; do
  (( (0x$ignored >> (sig - 1)) & 1 )) || e2e_fail "signal $sig is no longer ignored (SigIgn $ignored)"
  e2e_catches "$pid" "$corvane" "$sig" && e2e_fail "signal $sig is caught"
done
kill -HUP "$pid"
kill -INT "$pid"
kill -TERM "$pid"
e2e_expect_end "$pid" 10 "nohup: SIGTERM"
[ "$E2E_RC" -eq 0 ] || e2e_fail "nohup: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "nohup"

echo "a stopped bus daemon: the window comes, /O runs, SIGTERM ends it in order"
# A bus whose daemon was stopped (kill -STOP): it still accepts connections and never
# answers. BUS and BUS_PID.
stopped_bus() {
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || e2e_fail "dbus-daemon did not start"
  BUS=$(sed -n 1p <<<"$bus")
  BUS_PID=$(sed -n 2p <<<"$bus")
  E2E_PIDS+=("$BUS_PID")
  STOPPED+=("$BUS_PID")
  kill -STOP "$BUS_PID"
}
command -v dbus-daemon >/dev/null || e2e_skip "dbus-daemon is not installed"
for bus in system session; do
  stopped_bus
  variable=DBUS_${bus^^}_BUS_ADDRESS
  work="$E2E_TMP/work-$bus-bus"
  mkdir -p "$work"
  (cd "$work" && exec env "$variable=$BUS" "$corvane") >"$E2E_TMP/corvane-$bus.log" 2>&1 &
  pid=$!
  e2e_wait_for 20 xdotool search --onlyvisible --pid "$pid" --name "^Corvane v" ||
    e2e_fail "stopped $bus bus: no window"
  kill -TERM "$pid"
  e2e_expect_end "$pid" 10 "stopped $bus bus: SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "stopped $bus bus: exit code $E2E_RC"
  e2e_expect_settings_keys "$work/corvane.ini" "stopped $bus bus"
  grep -q "the $bus bus did not answer" "$E2E_TMP/corvane-$bus.log" ||
    e2e_fail "stopped $bus bus: not said: $(cat "$E2E_TMP/corvane-$bus.log")"

  env "$variable=$BUS" "$corvane" /O 1 >"$E2E_TMP/corvane-$bus-o.log" 2>&1 &
  pid=$!
  e2e_expect_end "$pid" 120 "stopped $bus bus: /O 1"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "stopped $bus bus: /O 1 exited $E2E_RC"
  echo "stopped $bus bus: window, settings written, exit code 0; /O 1 ran"
  kill -CONT "$BUS_PID"
done
echo PASS
