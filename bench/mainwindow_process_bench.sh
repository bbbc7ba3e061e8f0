#!/usr/bin/env bash
# The running program at the 250 ms refresh rate under X: time from start to the first
# shown window, CPU use over 20 s of idling, and resident memory, each printed next to
# its goal.
# Usage: bench/mainwindow_process_bench.sh <corvane binary>
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
corvane=$(realpath "$1")
source "$here/tests/e2e/lib.sh"
e2e_start_x with-tray

# CPU nanoseconds of every thread of the process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%d", sum}'; }
idle_seconds=${IDLE_SECONDS:-20}

work="$E2E_TMP/work"
mkdir -p "$work"
printf "[general]\nRefresh=%s\n" "${REFRESH_MS:-250}" >"$work/corvane.ini"
start=$(date +%s%N)
(cd "$work" && exec "$corvane") >/dev/null 2>&1 &
pid=$!
E2E_PIDS+=($pid)
until xdotool search --onlyvisible --name '^Corvane v' >/dev/null 2>&1; do
  kill -0 "$pid" 2>/dev/null || e2e_fail "corvane ended"
  sleep 0.005
done
shown=$(date +%s%N)
sleep 2
t0=$(cpu_ns "$pid")
sleep "$idle_seconds"
t1=$(cpu_ns "$pid")
rss=$(awk '/VmRSS/{print $2}' "/proc/$pid/status")

awk -v ms="$(( (shown - start) / 1000000 ))" -v ns="$((t1 - t0))" -v s="$idle_seconds" \
  -v rss="$rss" 'BEGIN {
  printf "first window after %d ms (goal: within 300 ms)\n", ms
  printf "idle CPU at 250 ms refresh: %.3f %% of one core over %d s (%.1f ms CPU; goal: under 0.2 %%)\n", 100 * ns / 1e9 / s, s, ns / 1e6
  printf "resident memory: %.1f MiB\n", rss / 1024
}'
kill -TERM "$pid"; wait "$pid"
