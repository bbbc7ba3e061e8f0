# Shared set-up for whole-program tests: a private X server, a window manager and,
# on request, a system tray. Source it, then call e2e_start_x [with-tray].
# Exit code 77 marks a test as skipped (ctest SKIP_RETURN_CODE).

E2E_PIDS=()
E2E_TMP=$(mktemp -d)

# libdbus keeps one buffer to the end of any Qt program under X that looked at the
# session bus; in a sanitizer build that would turn every exit code into 1.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

e2e_cleanup() {
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

e2e_skip() { echo "SKIP: $*"; exit 77; }
e2e_fail() {
  echo "FAIL: $*"
  # Whatever the X server, the window manager, the tray and the programs said.
  for log in "$E2E_TMP"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; tail -n 20 "$log"; }
  done
  exit 1
}

# Polls a command until it succeeds or the seconds run out.
e2e_wait_for() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

e2e_start_x() {
  command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
  local fdfile="$E2E_TMP/display"
  exec 9>"$fdfile"
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_PIDS+=($!)
  exec 9>&-
  e2e_wait_for 10 test -s "$fdfile" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fdfile")"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  # Openbox announces itself before it handles requests: a window mapped in that gap
  # is never managed. Its start-up command runs once it is ready.
  openbox --startup "touch $E2E_TMP/openbox-ready" >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 test -e "$E2E_TMP/openbox-ready" || e2e_fail "openbox did not start"
  if [ "${1:-}" = with-tray ]; then
    e2e_start_tray
  fi
}

# An XEmbed system tray; also callable later, for a tray that appears late.
e2e_start_tray() {
  trayer --edge top --align right --widthtype request --height 28 --SetDockType true \
    >"$E2E_TMP/trayer.log" 2>&1 &
  E2E_PIDS+=($!)
  e2e_wait_for 10 xdotool search --class trayer || e2e_fail "trayer did not start"
}

# Makes a memory cgroup limited to $1 bytes (v1 or v2) and prints its folder;
# prints nothing when none can be made here (not root, no memory controller).
E2E_CGROUPS=()
e2e_make_cgroup() {
  local limit=$1 name="corvane-e2e-$$-$RANDOM" dir
  if [ -d /sys/fs/cgroup/memory ] && [ -w /sys/fs/cgroup/memory ]; then
    dir=/sys/fs/cgroup/memory/$name
    mkdir "$dir" 2>/dev/null || return 0
    echo "$limit" >"$dir/memory.limit_in_bytes" 2>/dev/null || { rmdir "$dir"; return 0; }
    [ -f "$dir/memory.memsw.limit_in_bytes" ] && echo "$limit" >"$dir/memory.memsw.limit_in_bytes" 2>/dev/null
  else
    local root
    root=$(awk '$9 == "cgroup2" {print $5; exit}' /proc/self/mountinfo)
    [ -n "$root" ] && grep -qw memory "$root/cgroup.controllers" 2>/dev/null || return 0
    grep -qw memory "$root/cgroup.subtree_control" || echo +memory >"$root/cgroup.subtree_control" 2>/dev/null
    dir=$root/$name
    mkdir "$dir" 2>/dev/null || return 0
    echo "$limit" >"$dir/memory.max" 2>/dev/null || { rmdir "$dir"; return 0; }
    echo 0 >"$dir/memory.swap.max" 2>/dev/null
  fi
  E2E_CGROUPS+=("$dir")
  echo "$dir"
}

# Runs a command inside the cgroup folder $1. Started in the background (with &), the
# job's pid is the command's own, so signals sent to $! reach it.
e2e_in_cgroup() {
  local dir=$1; shift
  if [ "$BASHPID" != "$$" ]; then
    exec bash -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$dir" "$@"
  fi
  bash -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$dir" "$@"
}

# How many processes the kernel's OOM killer killed in the cgroup.
e2e_oom_kills() {
  local dir=$1
  if [ -f "$dir/memory.oom_control" ]; then
    awk '$1 == "oom_kill" {print $2}' "$dir/memory.oom_control"
  else
    awk '$1 == "oom_kill" {print $2}' "$dir/memory.events"
  fi
}

# The most memory the cgroup ever used, in bytes.
e2e_peak_usage() {
  local dir=$1
  cat "$dir/memory.max_usage_in_bytes" 2>/dev/null || cat "$dir/memory.peak"
}

e2e_cleanup_cgroups() {
  for dir in "${E2E_CGROUPS[@]}"; do rmdir "$dir" 2>/dev/null; done
}
trap 'e2e_cleanup; e2e_cleanup_cgroups' EXIT

# Waits up to $2 seconds for process $1 to end; fails the test (after killing it) if it
# does not, else sets E2E_RC to its exit code.
e2e_expect_end() {
  local pid=$1 seconds=$2 what=$3
  local deadline=$((SECONDS + seconds))
  while kill -0 "$pid" 2>/dev/null; do
    if [ $SECONDS -ge $deadline ]; then
      kill -9 "$pid" 2>/dev/null
      e2e_fail "$what: still running after ${seconds}s"
    fi
    sleep 0.05
  done
  wait "$pid"
  E2E_RC=$?
}

# True once process $1 catches signal number $2 (its handler is installed).
e2e_catches() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (0x$mask >> ($2 - 1)) & 1 ))
}
