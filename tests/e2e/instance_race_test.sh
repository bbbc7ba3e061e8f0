#!/usr/bin/env bash
# A killed instance left its socket behind; six interactive starts at the same moment
# must make exactly one running instance, the other five handing over to it and ending
# with 0. Two starts only meet in the moment between looking at the socket and listening
# on it, so the trials are repeated, and some of them stall every start's listen() as a
# loaded machine can (a preloaded library, built next to the tests).
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v python3 >/dev/null || e2e_skip "python3 is not installed"
slow_listen=${CORVANE_SLOW_LISTEN:-$(dirname "$corvane")/../tests/libcorvane_slow_listen.so}
[ -f "$slow_listen" ] || e2e_fail "the listen() staller was not found at $slow_listen"
slow_listen=$(realpath "$slow_listen")
plain_trials=${CORVANE_RACE_TRIALS:-30}
stalled_trials=5
starts=6
e2e_start_x
work="$E2E_TMP/work"
mkdir -p "$work"
socket="$XDG_RUNTIME_DIR/TfrmMainCorvane-$(id -u)"

# A socket file nobody listens on, as an instance killed with SIGKILL leaves it.
leave_stale_socket() {
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$socket"
}
alive_count() {
  local n=0 p
  for p in "$@"; do kill -0 "$p" 2>/dev/null && n=$((n + 1)); done
  echo $n
}
at_most_one_alive() { [ "$(alive_count "$@")" -le 1 ]; }

# One trial: a stale socket, six starts at once (with the environment given), exactly
# one left running, which SIGTERM then ends with 0.
trial() {
  local name=$1 p rc survivor= pids=()
  shift
  leave_stale_socket || e2e_fail "$name: could not leave a stale socket"
  for _ in $(seq 1 $starts); do
    (cd "$work" && exec env "$@" "$corvane") >>"$E2E_TMP/starts.log" 2>&1 &
    pids+=($!)
    E2E_PIDS+=($!)
  done
  e2e_wait_for 20 at_most_one_alive "${pids[@]}" ||
    e2e_fail "$name: $(alive_count "${pids[@]}") instances run at once"
  for p in "${pids[@]}"; do
    if kill -0 "$p" 2>/dev/null; then
      survivor=$p
    else
      wait "$p"
      rc=$?
      [ $rc -eq 0 ] || e2e_fail "$name: a start that handed over exited $rc"
    fi
  done
  [ -n "$survivor" ] || e2e_fail "$name: no instance kept running"
  kill -TERM "$survivor"
  e2e_expect_end "$survivor" 5 "$name: the instance at SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$name: the instance exited $E2E_RC"
}

echo "$stalled_trials trials with listen() stalled for 300 ms"
for n in $(seq 1 $stalled_trials); do
  # The sanitizer runtime would refuse to start behind a preloaded library.
  trial "stalled trial $n" LD_PRELOAD="$slow_listen" CORVANE_LISTEN_DELAY_MS=300 \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
done
echo "$plain_trials trials as they come"
for n in $(seq 1 "$plain_trials"); do
  trial "trial $n"
done
echo PASS
