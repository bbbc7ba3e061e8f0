# Shared set-up for whole-program tests: a private X server, a window manager and,
# on request, a system tray. Source it, then call e2e_start_x [with-tray].
# Exit code 77 marks a test as skipped (ctest SKIP_RETURN_CODE).

E2E_PIDS=()
E2E_TMP=$(mktemp -d)
# A private runtime folder, as a login session has one: what Corvane and Qt keep there
# (the single-instance socket, locks) goes with the test instead of into the home or /tmp.
export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# libdbus keeps one buffer to the end of any Qt program under X that looked at the
# session bus; in a sanitizer build that would turn every exit code into 1. The table of
# suppressions used stays off standard error, which tests read line by line.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

e2e_cleanup() {
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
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

# Makes a memory cgroup limited to $1 bytes (v1 or v2), with $2 bytes of swap (none
# when not given), and sets E2E_CGROUP to its folder; to the empty string when none can
# be made here (not root, no memory controller). Call it directly, not in a command
# substitution: a subshell's record of the cgroup would be lost, and the cgroup left.
E2E_CGROUPS=()
e2e_make_cgroup() {
  local limit=$1 swap=${2:-0} name="corvane-e2e-$$-$RANDOM" dir
  E2E_CGROUP=
  if [ -d /sys/fs/cgroup/memory ] && [ -w /sys/fs/cgroup/memory ]; then
    dir=/sys/fs/cgroup/memory/$name
    mkdir "$dir" 2>/dev/null || return 0
    echo "$limit" >"$dir/memory.limit_in_bytes" 2>/dev/null || { rmdir "$dir"; return 0; }
    [ -f "$dir/memory.memsw.limit_in_bytes" ] &&
      echo $((limit + swap)) >"$dir/memory.memsw.limit_in_bytes" 2>/dev/null
  else
    local root
    root=$(awk '$9 == "cgroup2" {print $5; exit}' /proc/self/mountinfo)
    [ -n "$root" ] && grep -qw memory "$root/cgroup.controllers" 2>/dev/null || return 0
    grep -qw memory "$root/cgroup.subtree_control" || echo +memory >"$root/cgroup.subtree_control" 2>/dev/null
    dir=$root/$name
    mkdir "$dir" 2>/dev/null || return 0
    echo "$limit" >"$dir/memory.max" 2>/dev/null || { rmdir "$dir"; return 0; }
    echo "$swap" >"$dir/memory.swap.max" 2>/dev/null
  fi
  E2E_CGROUPS+=("$dir")
  E2E_CGROUP=$dir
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
  # A process that has just ended can keep its cgroup busy for a moment.
  local dir
  for dir in "${E2E_CGROUPS[@]}"; do
    e2e_wait_for 5 rmdir "$dir" || echo "could not remove the cgroup $dir" >&2
  done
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

# Fails unless settings file $1 holds every key the window writes at its end; $2 says
# which run it was.
e2e_expect_settings_keys() {
  local key
  for key in Top Left Kilobytes On_Top Refresh Gradient MinToTray ClearClip Maximum Force To_Free \
    Show_Physical Show_Virtual History_On; do
    grep -q "^$key=" "$1" || e2e_fail "$2: $key missing from corvane.ini: $(cat "$1")"
  done
}

# True once process $1 runs program $2 (a real path) and catches signal number $3 (its
# handler is installed). A job's shell, just forked and not yet at exec, still has the
# script's own handlers for a moment: a signal sent then ends that shell, not the program.
e2e_catches() {
  local mask
  [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$2" ] || return 1
  mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( (0x$mask >> ($3 - 1)) & 1 ))
}

# Prints Corvane's visible window of process $1, if it has one; whether window $1 is
# minimized (hidden, as EWMH says).
e2e_window_of() {
  local w
  w=$(xdotool search --all --onlyvisible --pid "$1" --class corvane 2>/dev/null | head -n1)
  [ -n "$w" ] && echo "$w"
}
e2e_is_hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

# Minimizes window $1 and waits until the window manager has hidden it.
e2e_minimize() {
  xdotool windowminimize "$1"
  e2e_wait_for 10 e2e_is_hidden "$1" || e2e_fail "could not minimize window $1"
}

# Fails unless window $1 is restored within $2 seconds, and then made active; $3 says after what.
e2e_expect_brought_forward() {
  e2e_wait_for "$2" bash -c "! xprop -id $1 _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN" ||
    e2e_fail "$3: the window was not restored"
  e2e_wait_for 10 bash -c "[ \"\$(xdotool getactivewindow)\" = $1 ]" ||
    e2e_fail "$3: the window was not made active"
}

# The application's title, which X carries as the window's icon name.
e2e_icon_name() { xprop -id "$1" _NET_WM_ICON_NAME | sed -n 's/.*= "\(.*\)"$/\1/p'; }

# What another program pastes from the clipboard.
e2e_paste_clipboard() { timeout 10 xclip -o -selection clipboard; }

e2e_parent_of() { xwininfo -children -id "$1" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p'; }

# Prints the icon window of the program of X class $1 once the tray has embedded it.
e2e_embedded_icon() {
  local w cur parent
  for w in $(xdotool search --class "$1"); do
    cur=$w
    for _ in 1 2 3 4 5 6; do
      parent=$(e2e_parent_of "$cur")
      [ -z "$parent" ] || [ "$parent" = 0x0 ] && break
      if xprop -id "$parent" WM_CLASS 2>/dev/null | grep -q '"trayer"'; then
        echo "$w"
        return 0
      fi
      cur=$parent
    done
  done
  return 1
}

# Whether window $1 has a taskbar entry, and whether it is off the screen.
e2e_in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qi "$(printf '0x%x' "$1")\b"; }
e2e_is_unmapped() { xwininfo -id "$1" | grep -q "Map State: IsUnMapped"; }

# A private bus that stands in for the system bus; E2E_BUS is its address.
e2e_start_system_bus() {
  command -v dbus-daemon >/dev/null || e2e_skip "dbus-daemon is not installed"
  command -v dbus-send >/dev/null || e2e_skip "dbus-send is not installed"
  local bus
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || e2e_fail "dbus-daemon did not start"
  E2E_BUS=$(sed -n 1p <<<"$bus")
  E2E_PIDS+=("$(sed -n 2p <<<"$bus")")
  [ -n "$E2E_BUS" ] || e2e_fail "dbus-daemon gave no address"
}

# Calls a method of logind on the private bus.
e2e_logind() {
  dbus-send --bus="$E2E_BUS" --print-reply --dest=org.freedesktop.login1 /org/freedesktop/login1 "$@"
}

e2e_has_logind() {
  dbus-send --bus="$E2E_BUS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.login1 | grep -q "boolean true"
}

# python3-dbusmock's logind on the private bus; E2E_LOGIND_PID is its process.
e2e_start_logind() {
  # Debian's dbusmock lives with the system's python, which an earlier python on PATH may not see.
  /usr/bin/python3 -c 'import dbusmock' 2>/dev/null || e2e_skip "python3-dbusmock is not installed"
  DBUS_SYSTEM_BUS_ADDRESS=$E2E_BUS /usr/bin/python3 -m dbusmock --template logind >"$E2E_TMP/logind.log" 2>&1 &
  E2E_LOGIND_PID=$!
  E2E_PIDS+=("$E2E_LOGIND_PID")
  e2e_wait_for 20 e2e_has_logind || e2e_fail "the logind stand-in did not appear on the bus"
}

# The calls logind took since the calls were last cleared, one "Method arguments" line each.
e2e_logind_calls() {
  e2e_logind org.freedesktop.DBus.Mock.GetCalls |
    awk '/^ *string "/ {gsub(/"/, "", $2); line = $2}
         /^ *variant/ {line = line " " $NF}
         /^      }/ {print line}'
}
e2e_logind_clear_calls() { e2e_logind org.freedesktop.DBus.Mock.ClearCalls >/dev/null; }

# Saves a picture of window $1, its frame included, as the PNG file $2.
e2e_save_window_png() {
  local window=$1 output=$2 frame fl fr ft fb x y w h geometry
  geometry=$(xwininfo -id "$window") || return 1
  frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
  IFS=, read -r fl fr ft fb <<<"${frame:-0,0,0,0}"
  eval "$(awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}' <<<"$geometry")"
  import -window root -crop "$((w + fl + fr))x$((h + ft + fb))+$((x - fl))+$((y - ft))" +repage "$output"
}
