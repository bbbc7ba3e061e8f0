#!/usr/bin/env bash
# Another program of the same user holds 40 connections to the single-instance socket
# open without writing a byte. A real second start, queued behind them all, still brings
# the minimized window back while they are held, and ends with 0 once the window has
# answered. A second start to a window that never answers (stopped) ends with 1 and says
# so in one line on standard error; the window, let go on, still ends in order.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v python3 >/dev/null || e2e_skip "python3 is not installed"
e2e_start_x
work="$E2E_TMP/work"
mkdir -p "$work"
socket="$XDG_RUNTIME_DIR/TfrmMainCorvane-$(id -u)"
idle=40

(cd "$work" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
E2E_PIDS+=($pid)
e2e_wait_for 20 e2e_window_of $pid || e2e_fail "no window"
wid=$(e2e_window_of $pid)
e2e_minimize "$wid"

echo "$idle connections held open without a byte, then a second start"
# Connects as often as asked, prints how often it could, and holds them all for good.
python3 -c '
import socket, sys, time
held = []
for _ in range(int(sys.argv[2])):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    held.append(s)
print(len(held), flush=True)
time.sleep(600)' "$socket" $idle >"$E2E_TMP/idle.out" 2>"$E2E_TMP/idle.log" &
holder=$!
E2E_PIDS+=($holder)
e2e_wait_for 20 test -s "$E2E_TMP/idle.out" || e2e_fail "the idle connections were never made"
[ "$(cat "$E2E_TMP/idle.out")" = $idle ] || e2e_fail "only $(cat "$E2E_TMP/idle.out") idle connections"

started=$(date +%s%N)
(cd "$work" && exec timeout 20 "$corvane") >"$E2E_TMP/second.log" 2>&1
rc=$?
echo "the second start ended with $rc after $((($(date +%s%N) - started) / 1000000)) ms"
[ $rc -eq 0 ] || e2e_fail "the second start exited $rc"
kill -0 $holder || e2e_fail "the idle connections were let go before the start was served"
# It ended with 0 only once the window had taken the request.
e2e_expect_brought_forward "$wid" 2 "the start behind $idle idle connections"
kill $holder
wait $holder 2>/dev/null

echo "a second start to a window that does not answer"
kill -STOP $pid
(cd "$work" && exec timeout 20 "$corvane") >"$E2E_TMP/unanswered.out" 2>"$E2E_TMP/unanswered.err"
rc=$?
kill -CONT $pid
[ $rc -eq 1 ] || e2e_fail "a start the window did not answer exited $rc"
[ "$(wc -l <"$E2E_TMP/unanswered.err")" -eq 1 ] && grep -q "did not answer" "$E2E_TMP/unanswered.err" ||
  e2e_fail "expected one line on standard error, got: $(cat "$E2E_TMP/unanswered.err")"
[ ! -s "$E2E_TMP/unanswered.out" ] || e2e_fail "it wrote: $(cat "$E2E_TMP/unanswered.out")"

kill -TERM $pid
e2e_expect_end $pid 10 "SIGTERM after the unanswered start"
[ "$E2E_RC" -eq 0 ] || e2e_fail "the window exited $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "SIGTERM after the unanswered start"
echo PASS
