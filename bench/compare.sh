#!/usr/bin/env bash
# Corvane side by side with two peers that show memory figures, xfce4-taskmanager and
# conky, one after the other on the same private X display with a window manager and a
# tray, each for the same idle period at the same refresh rate. Prints for each: CPU in
# % of one core over the period (schedstat of all its threads), wake-ups per second
# (voluntary context switches of all its threads), resident and proportional memory at
# the end (smaps_rollup), and the time from exec to its first window managed by the
# window manager; then Corvane's ratio to each peer. Corvane runs twice: its window
# shown, and minimized to the tray. Figures only: it never fails on them.
#
# Instructions per second at idle, a figure that the machine's load does not move: each
# program runs once more under valgrind's callgrind, which counts nothing until the
# window is up (--instr-atstart=no), is zeroed then, and dumps its count after the same
# idle period. Valgrind slows a program some 50 times: a program that was running or
# waiting for a core nearly all the period (schedstat) could not do all its idle work in
# it, and its count, marked "*", is a floor. The wake-ups come from the run without valgrind, which serializes threads.
#
# The first window is timed by a watcher started before the program: xprop follows the
# root window's _NET_CLIENT_LIST, which openbox extends as it takes a new window on, so
# no polling delays the figure or takes the CPU from the program that is starting.
#
# A floor: the smallest Qt 6 Widgets program (bench/qt_floor_window, one window with a
# label) runs the same way just before each run of Corvane, so the table shows what any
# program on this toolkit costs on this machine, and what Corvane adds to it; and Corvane
# once more while it runs, for its memory where the toolkit's pages are shared. Just
# before, because a start depends on what ran earlier: once a GTK program has run, the
# session bus has the accessibility bus on it, and every later Qt start connects to it.
#
# Refresh rates: Corvane 250 ms and 1 s (its settings file); xfce4-taskmanager the same
# through its xfconf property /interface/refresh-rate (its default is 750 ms); conky a
# small window of RAM and swap figures and bars at update_interval 0.25 and 1.
#
# Usage: bench/compare.sh <corvane binary> [<qt_floor_window binary>]
#   The floor is looked for beside the benchmarks of corvane's build folder when not given.
#   IDLE_SECONDS (default 20) per run, ROUNDS (default 1) repeats of the whole table,
#   CALLGRIND=0 leaves out the runs under valgrind.
# The peers are Debian packages, installed here (never by the test command) when missing.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
corvane=$(realpath "$1")
floor=${2:-$(dirname "$corvane")/../bench/qt_floor_window}
[ -x "$floor" ] && floor=$(realpath "$floor") || floor=
idle_seconds=${IDLE_SECONDS:-20}
rounds=${ROUNDS:-1}
callgrind=${CALLGRIND:-1}

missing=()
command -v conky >/dev/null || missing+=(conky-std)
command -v xfce4-taskmanager >/dev/null || missing+=(xfce4-taskmanager)
command -v xfconf-query >/dev/null || missing+=(xfconf)
command -v xprop >/dev/null || missing+=(x11-utils)
command -v dbus-daemon >/dev/null || missing+=(dbus-daemon)
[ "$callgrind" = 1 ] && ! command -v callgrind_control >/dev/null && missing+=(valgrind)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null || {
    echo "could not install ${missing[*]}"; exit 1; }
fi

source "$here/tests/e2e/lib.sh"
e2e_start_x with-tray

# A home of our own: no settings of the user's leak into the runs.
export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
# xfce4-taskmanager keeps its refresh rate in xfconf, which lives on a session bus.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || e2e_fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
E2E_PIDS+=("$(sed -n 2p <<<"$bus")")

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%d", sum}'; }
runnable_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1 + $2} END {printf "%d", sum}'; }
wakeups() { cat /proc/"$1"/task/*/status | awk '$1 == "voluntary_ctxt_switches:" {sum += $2} END {printf "%d", sum}'; }
rollup_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/smaps_rollup"; }

results="$E2E_TMP/results" instr_results="$E2E_TMP/instructions"

# Waits for the window of pattern $1 and, for a label ending in -tray, minimizes it to the
# tray; the program then has 2 s to settle. False when the window did not come or go.
settle() {
  local label=$1 name=$2 seconds=$3 window
  e2e_wait_for "$seconds" xdotool search --name "$name" || return 1
  if [[ $label == *-tray ]]; then
    e2e_wait_for "$seconds" e2e_embedded_icon "^corvane$" || return 1
    window=$(xdotool search --onlyvisible --name "$name" | head -n1)
    xdotool windowminimize "$window"
    e2e_wait_for "$seconds" e2e_is_unmapped "$window" || return 1
  fi
  sleep 2
}

# measure <label> <rate ms> <window name pattern> <folder> <command...>
measure() {
  local label=$1 rate=$2 name=$3 dir=$4; shift 4
  local start shown= pid t0 t1 w0 w1 rss pss line
  coproc CLIENTS { exec xprop -spy -root _NET_CLIENT_LIST; }
  read -r line <&"${CLIENTS[0]}"  # the list as it stands
  start=$EPOCHREALTIME
  (cd "$dir" && exec "$@") >"$E2E_TMP/$label-$rate.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  # Each change of the list is a window taken on; the first of the program's counts.
  while read -r -t 30 line <&"${CLIENTS[0]}"; do
    local now=$EPOCHREALTIME
    if xdotool search --name "$name" >/dev/null 2>&1; then shown=$now; break; fi
  done
  kill "$CLIENTS_PID" 2>/dev/null; wait "$CLIENTS_PID" 2>/dev/null
  if [ -z "$shown" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "$label at $rate ms: no window within 30 s" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return
  fi
  if ! settle "$label" "$name" 10; then
    echo "$label at $rate ms: the window did not go to the tray" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return
  fi
  t0=$(cpu_ns "$pid") w0=$(wakeups "$pid")
  sleep "$idle_seconds"
  t1=$(cpu_ns "$pid") w1=$(wakeups "$pid")
  rss=$(rollup_kib "$pid" Rss)
  pss=$(rollup_kib "$pid" Pss)
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
  echo "$label $rate $(awk -v a="$start" -v b="$shown" 'BEGIN {printf "%.1f", (b - a) * 1000}') $((t1 - t0)) $rss $pss $((w1 - w0))" >>"$results"
}

# The same run under callgrind: instructions over the idle period, and whether the
# program was runnable nine tenths of it or more (then the count is a floor).
# instructions <label> <rate ms> <window name pattern> <folder> <command...>
instructions() {
  local label=$1 rate=$2 name=$3 dir=$4; shift 4
  local out="$E2E_TMP/callgrind-$label-$rate" pid t0 t1 ir
  (cd "$dir" && exec valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out" "$@") \
    >"$E2E_TMP/$label-$rate-callgrind.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  if ! settle "$label" "$name" 120; then
    echo "$label at $rate ms under callgrind: no window within 120 s, or it did not go to the tray" >&2
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    return
  fi
  callgrind_control --instr=on "$pid" >/dev/null 2>&1 && callgrind_control --zero "$pid" >/dev/null 2>&1
  t0=$(runnable_ns "$pid")
  sleep "$idle_seconds"
  t1=$(runnable_ns "$pid")
  callgrind_control --dump "$pid" >/dev/null 2>&1
  kill -TERM "$pid"; wait "$pid" 2>/dev/null
  ir=$(awk '$1 == "totals:" {print $2; exit}' "$out.1" 2>/dev/null)
  [ -n "$ir" ] || { echo "$label at $rate ms: callgrind dumped no count" >&2; return; }
  echo "$label $rate $ir $(( (t1 - t0) / 1000000 > idle_seconds * 900 ))" >>"$instr_results"
}

# Corvane's folder with its settings: the refresh rate $1 and, given "tray" as $2,
# minimize to the tray.
corvane_dir() {
  local dir="$E2E_TMP/corvane-$1${2:+-$2}"
  mkdir -p "$dir"
  printf "[general]\nRefresh=%s\n" "$1" >"$dir/corvane.ini"
  [ "${2:-}" = tray ] && printf "MinToTray=Yes\n" >>"$dir/corvane.ini"
  echo "$dir"
}

conky_config() {
  local file="$E2E_TMP/conky-$1.conf"
  cat >"$file" <<CONF
conky.config = {
  out_to_x = true, out_to_console = false, background = false,
  own_window = true, own_window_type = 'normal', own_window_title = 'conky-bench',
  double_buffer = true, use_xft = true, font = 'Liberation Sans:size=8',
  minimum_width = 250, update_interval = $(awk -v ms="$1" 'BEGIN {print ms / 1000}'),
}
conky.text = [[
RAM \${mem} of \${memmax} (\${memperc}%)
\${membar 8,250}
Swap \${swap} of \${swapmax} (\${swapperc}%)
\${swapbar 8,250}
]]
CONF
  echo "$file"
}

# Corvane's memory while another Qt 6 program runs, as on a desktop built on Qt, where the
# pages of the toolkit's libraries are shared and each program's PSS counts its share.
beside_floor() {
  local other pid
  "$floor" >"$E2E_TMP/floor-beside.log" 2>&1 &
  other=$!
  E2E_PIDS+=("$other")
  e2e_wait_for 30 xdotool search --name '^Qt floor$'
  (cd "$(corvane_dir 1000)" && exec "$corvane") >"$E2E_TMP/corvane-beside.log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait_for 30 xdotool search --name '^Corvane v'
  sleep 3
  echo "corvane-beside-qt 1000 0 0 $(rollup_kib "$pid" Rss) $(rollup_kib "$pid" Pss)" >>"$results"
  kill -TERM "$pid" "$other"; wait "$pid" "$other" 2>/dev/null
}

# Both runs of one program: plain, then under callgrind.
# measure_idle <label> <rate ms> <window name pattern> <folder> <command...>
measure_idle() {
  measure "$@"
  [ "$callgrind" = 1 ] && instructions "$@"
}

for round in $(seq "$rounds"); do
  : >"$results"; : >"$instr_results"
  [ -n "$floor" ] && beside_floor
  for rate in 250 1000; do
    # The floor has no refresh: its rate names the run of Corvane it stands beside.
    [ -n "$floor" ] && measure_idle qt-floor "$rate" '^Qt floor$' "$E2E_TMP" "$floor"
    measure_idle corvane "$rate" '^Corvane v' "$(corvane_dir "$rate")" "$corvane"
    measure_idle corvane-tray "$rate" '^Corvane v' "$(corvane_dir "$rate" tray)" "$corvane"
    xfconf-query -c xfce4-taskmanager -p /interface/refresh-rate -n -t uint -s "$rate"
    measure_idle xfce4-taskmanager "$rate" '^Task Manager$' "$E2E_TMP" xfce4-taskmanager
    measure_idle conky "$rate" '^conky-bench$' "$E2E_TMP" conky -c "$(conky_config "$rate")"
  done
  [ "$rounds" -gt 1 ] && echo "== round $round"
  awk -v s="$idle_seconds" -v instr_file="$instr_results" '
    FILENAME == instr_file { ir[$1, $2] = $3 / 1e6 / s; floor_only[$1, $2] = $4; next }
    { ms[$1, $2] = $3; cpu[$1, $2] = 100 * $4 / 1e9 / s; rss[$1, $2] = $5 / 1024; pss[$1, $2] = $6 / 1024
      wake[$1, $2] = $7 / s
      if (!($1 in seen) && $1 != "qt-floor" && $1 != "corvane-beside-qt") { seen[$1] = 1; names[++n] = $1 } }
    function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "-" }
    function instr_ratio(p, rate) {
      return ("corvane", rate) in ir && (p, rate) in ir ? ratio(ir["corvane", rate], ir[p, rate]) : "-"
    }
    function instr(p, rate) {
      return (p, rate) in ir ? sprintf("%.2f%s", ir[p, rate], floor_only[p, rate] ? "*" : "") : "-"
    }
    function row(p, rate, label) {
      printf "%-18s %8s %10.3f %8.1f %10s %9.1f %9.1f %10.1f ms\n", p, label, cpu[p, rate], wake[p, rate],
             instr(p, rate), rss[p, rate], pss[p, rate], ms[p, rate]
    }
    END {
      printf "%-18s %8s %10s %8s %10s %9s %9s %13s\n", "program", "refresh", "CPU %core", "wake/s", "M instr/s",
             "RSS MiB", "PSS MiB", "first window"
      for (rate = 250; rate <= 1000; rate += 750) {
        if (("qt-floor", rate) in ms) row("qt-floor", rate, "none")
        for (i = 1; i <= n; ++i) if ((names[i], rate) in ms) row(names[i], rate, rate " ms")
      }
      for (key in floor_only) if (floor_only[key]) {
        print "* runnable nearly all the period under valgrind: it could not keep up, the count is a floor"
        break
      }
      print ""
      printf "%-32s %9s %9s %9s %9s %9s %13s\n", "Corvane / peer", "CPU", "wake-ups", "instr", "RSS", "PSS",
             "first window"
      for (rate = 250; rate <= 1000; rate += 750)
        for (i = 1; i <= n; ++i) {
          p = names[i]
          if (p ~ /^corvane/ || !((p, rate) in ms) || !(("corvane", rate) in ms)) continue
          printf "%-32s %9s %9s %9s %9s %9s %13s\n", p " at " rate " ms", ratio(cpu["corvane", rate], cpu[p, rate]),
                 ratio(wake["corvane", rate], wake[p, rate]), instr_ratio(p, rate),
                 ratio(rss["corvane", rate], rss[p, rate]), ratio(pss["corvane", rate], pss[p, rate]),
                 ratio(ms["corvane", rate], ms[p, rate])
        }
      if (!(("qt-floor", 250) in ms)) exit
      print ""
      printf "%-32s %9s %9s %13s\n", "Corvane above the Qt floor", "RSS MiB", "PSS MiB", "first window"
      for (rate = 250; rate <= 1000; rate += 750) if (("corvane", rate) in ms && ("qt-floor", rate) in ms)
        printf "%-32s %+9.1f %+9.1f %+10.1f ms\n", "at " rate " ms", rss["corvane", rate] - rss["qt-floor", rate],
               pss["corvane", rate] - pss["qt-floor", rate], ms["corvane", rate] - ms["qt-floor", rate]
      if (("corvane-beside-qt", 1000) in ms)
        printf "\nCorvane beside another Qt 6 program: RSS %.1f MiB, PSS %.1f MiB\n",
               rss["corvane-beside-qt", 1000], pss["corvane-beside-qt", 1000]
    }' "$instr_results" "$results"
done
