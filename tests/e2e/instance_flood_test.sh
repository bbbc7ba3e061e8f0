#!/usr/bin/env bash
# Another program of the same user floods the single-instance socket with 1,100
# connections while Corvane runs under the usual 1,024-descriptor limit. Corvane keeps
# its descriptors for itself throughout, takes the next start's hand-over once the
# flood is over, and a SIGTERM in the middle of a flood still ends it in order with its
# settings written.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v prlimit >/dev/null || e2e_skip "prlimit is not installed"
command -v python3 >/dev/null || e2e_skip "python3 is not installed"
connections=1100
[ "$(cat /proc/sys/net/core/somaxconn)" -ge $connections ] ||
  e2e_skip "the kernel queues fewer than $connections connections on a socket"
e2e_start_x
work="$E2E_TMP/work"
mkdir -p "$work"
socket="$XDG_RUNTIME_DIR/TfrmMainCorvane-$(id -u)"

descriptors_of() { ls "/proc/$1/fd" 2>/dev/null | wc -l; }

# Connects as often as asked, prints how often it could, and holds every connection
# for the seconds asked. Exit 77: it may not open that many descriptors itself.
cat >"$E2E_TMP/flood.py" <<'EOF'
import resource, socket, sys, time
path, count, hold = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
need = count + 64
if soft < need:
    if hard != resource.RLIM_INFINITY and hard < need:
        sys.exit(77)
    resource.setrlimit(resource.RLIMIT_NOFILE, (need, hard))
held = []
for _ in range(count):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.setblocking(False)
    try:
        s.connect(path)
    except OSError as e:
        print(e, file=sys.stderr)
        break
    held.append(s)
print(len(held), flush=True)
time.sleep(hold)
EOF
# Starts flood $1, held for $2 seconds, in the background; E2E_FLOOD is its pid.
start_flood() {
  python3 "$E2E_TMP/flood.py" "$socket" $connections "$2" >"$E2E_TMP/$1.out" 2>"$E2E_TMP/$1.log" &
  E2E_FLOOD=$!
  E2E_PIDS+=($E2E_FLOOD)
}
expect_whole_flood() {
  local made
  made=$(cat "$E2E_TMP/$1.out")
  [ "$made" = $connections ] || e2e_fail "$1 made only ${made:-no} connections"
}

(cd "$work" && exec prlimit --nofile=1024 "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
E2E_PIDS+=($pid)
e2e_wait_for 20 e2e_window_of $pid || e2e_fail "no window"
wid=$(e2e_window_of $pid)
e2e_minimize "$wid"

echo "a flood of $connections connections held for 5 s"
before=$(descriptors_of $pid)
most=$before
start_flood flood 5
while kill -0 $E2E_FLOOD 2>/dev/null; do
  now=$(descriptors_of $pid)
  [ "$now" -gt "$most" ] && most=$now
  sleep 0.1
done
wait $E2E_FLOOD
rc=$?
[ $rc -ne 77 ] || e2e_skip "no room for $connections descriptors in the flooding program"
[ $rc -eq 0 ] || e2e_fail "the flood failed ($rc)"
expect_whole_flood flood
echo "Corvane's descriptors: $before before, at most $most during the flood"
kill -0 $pid || e2e_fail "Corvane died in the flood"
# Served a handful at a time, the flood may cost a few descriptors, never hundreds.
[ "$most" -lt $((before + 50)) ] || e2e_fail "the flood took Corvane's descriptors ($most open)"

echo "a start after the flood hands over"
(cd "$work" && exec timeout 20 "$corvane") >"$E2E_TMP/second.log" 2>&1
rc=$?
[ $rc -eq 0 ] || e2e_fail "the second start exited $rc"
e2e_expect_brought_forward "$wid" 10 "the start after the flood"

echo "SIGTERM in the middle of another flood ends it in order"
start_flood flood-again 60
e2e_wait_for 20 test -s "$E2E_TMP/flood-again.out" || e2e_fail "the second flood never connected"
expect_whole_flood flood-again
kill -TERM $pid
e2e_expect_end $pid 5 "SIGTERM during a flood"
[ "$E2E_RC" -eq 0 ] || e2e_fail "SIGTERM during a flood: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" "SIGTERM during a flood"
kill $E2E_FLOOD
wait $E2E_FLOOD 2>/dev/null
echo PASS
