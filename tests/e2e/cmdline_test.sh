#!/usr/bin/env bash
# The unattended run: headless and in a real X server, and Esc ending it early.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

echo "--help and --version print and exit 0, with no display, window or file"
work="$E2E_TMP/work-help"
mkdir -p "$work"
for row in "--help|Usage: corvane" "-h|Usage: corvane" "--version|^corvane [0-9]+\.[0-9]+\.[0-9]+b?$" \
  "-V|^corvane [0-9]+\.[0-9]+\.[0-9]+b?$"; do
  arg=${row%%|*} want=${row#*|}
  out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$corvane" "$arg" 2>"$E2E_TMP/help.err")
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "$arg exited $rc"
  grep -Eq -- "$want" <<<"$out" || e2e_fail "$arg printed: $out"
  [ -s "$E2E_TMP/help.err" ] && e2e_fail "$arg wrote to standard error: $(cat "$E2E_TMP/help.err")"
  [ -z "$(ls -A "$work")" ] || e2e_fail "$arg left files: $(ls -A "$work")"
done
for topic in "/O [percent] [/F]" corvane.ini system.ini CORVANE.HLP SIGTERM SIGHUP SIGINT; do
  "$corvane" --help | grep -qF -- "$topic" || e2e_fail "--help does not mention $topic"
done
# Any other first argument, and these anywhere else, start the window as before: here,
# with no display, that is the refusal. First a line names the argument that did nothing
# and points at /O.
for args in "--HELP" "-help" "--help=1" "-v" "x --help" "/O1 --version" "-O 50" "--bogus"; do
  # shellcheck disable=SC2086
  out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$corvane" $args 2>&1)
  rc=$?
  [ $rc -eq 1 ] && grep -q "no usable display" <<<"$out" || e2e_fail "'$args' did not start the window: $rc $out"
  [ "$(head -n 1 <<<"$out")" = "corvane: '${args%% *}' is not an option; the window opens. To free memory without it: corvane /O [percent] [/F] (see corvane --help)" ] ||
    e2e_fail "'$args' did not name the argument first: $out"
done

echo "headless /O 1, without XDG_RUNTIME_DIR too: nothing on standard error"
mkdir -p -m 700 "$E2E_TMP/runtime-given"
for runtime in "XDG_RUNTIME_DIR=$E2E_TMP/runtime-given" "-u XDG_RUNTIME_DIR"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $runtime XDG_CACHE_HOME="$E2E_TMP/cache" \
    timeout 120 "$corvane" /O 1 2>"$E2E_TMP/headless.err"
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "headless /O 1 ($runtime) exited $rc"
  [ -s "$E2E_TMP/headless.err" ] && e2e_fail "headless /O 1 ($runtime) said: $(cat "$E2E_TMP/headless.err")"
done

echo "headless interactive start is refused with a message"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$corvane" 2>&1)
rc=$?
[ $rc -eq 1 ] || e2e_fail "interactive start without a display exited $rc"
grep -q "corvane /O" <<<"$out" || e2e_fail "no hint at the /O mode: $out"

echo "a named display that cannot be used: said and exit 1, /O runs without it"
for display in "DISPLAY=:77" "WAYLAND_DISPLAY=corvane-no-compositor"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$E2E_TMP" \
    timeout 20 "$corvane" 2>&1)
  rc=$?
  [ $rc -eq 1 ] || e2e_fail "$display: interactive start exited $rc: $out"
  grep -q "${display#*=}" <<<"$out" || e2e_fail "$display: the message does not name it: $out"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$E2E_TMP" \
    timeout 120 "$corvane" /O 1
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "$display: /O 1 exited $rc"
done

echo "a display that takes the connection and never answers, or hangs up"
# A server on an abstract X socket (the one xcb tries first) or on a Wayland socket,
# which holds every client without a word or closes at once. Prints the X display
# number it took once it listens.
serve_display() {
  /usr/bin/python3 - "$@" <<'PY' &
import socket, sys
kind, mode, name, ready = sys.argv[1:5]
s = socket.socket(socket.AF_UNIX)
if kind == "x":
    for n in range(600, 700):
        try:
            s.bind("\0/tmp/.X11-unix/X%d" % n)
            name = ":%d" % n
            break
        except OSError:
            pass
else:
    s.bind(name)
s.listen(16)
open(ready, "w").write(name)
held = []
while True:
    c, _ = s.accept()
    c.close() if mode == "close" else held.append(c)
PY
  E2E_PIDS+=($!)
}
silent_runtime="$E2E_TMP/runtime-silent"
mkdir -p -m 700 "$silent_runtime"
for row in "x hold|did not answer" "wayland hold|did not answer" "wayland close|closed the connection"; do
  read -r kind mode <<<"${row%%|*}"
  why=${row#*|}
  ready="$E2E_TMP/ready-$kind-$mode"
  serve_display "$kind" "$mode" "$silent_runtime/wl-$mode" "$ready"
  e2e_wait_for 10 test -s "$ready" || e2e_fail "$kind $mode: the stand-in did not listen"
  if [ "$kind" = x ]; then display="DISPLAY=$(cat "$ready")"; else display="WAYLAND_DISPLAY=wl-$mode"; fi
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$silent_runtime" \
    "$corvane" >"$E2E_TMP/silent.log" 2>&1 &
  pid=$!
  e2e_expect_end $pid 20 "$display ($mode): the interactive start"
  [ "$E2E_RC" -eq 1 ] || e2e_fail "$display ($mode): interactive start exited $E2E_RC: $(cat "$E2E_TMP/silent.log")"
  grep -q "${display#*=}.*$why" "$E2E_TMP/silent.log" ||
    e2e_fail "$display ($mode): the message does not say so: $(cat "$E2E_TMP/silent.log")"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$display" XDG_RUNTIME_DIR="$silent_runtime" \
    "$corvane" /O 1 >"$E2E_TMP/silent-o.log" 2>&1 &
  pid=$!
  e2e_expect_end $pid 120 "$display ($mode): /O 1"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$display ($mode): /O 1 exited $E2E_RC: $(cat "$E2E_TMP/silent-o.log")"
  echo "$display ($mode): refused with the reason, /O ran without it"
done

e2e_start_x

echo "/O 1 in a real X server"
timeout 120 "$corvane" /O 1
rc=$?
[ $rc -eq 0 ] || e2e_fail "/O 1 under X exited $rc"

echo "Esc ends a long pass early"
limit=$((8 * 1024 * 1024 * 1024))
e2e_make_cgroup $limit
cg=$E2E_CGROUP
[ -n "$cg" ] || e2e_skip "no memory cgroup can be made here, so a long pass would fill the machine"
e2e_in_cgroup "$cg" timeout 300 "$corvane" /O 100 &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name 'Corvane - \[Command Line Mode\]' 2>/dev/null | head -n1)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || e2e_fail "the command-line window never showed"
# A title bar and nothing to press: the Motif hints allow moving only (flags: functions
# and decorations; functions: move; decorations: border and title). Window managers that
# read them (openbox keeps its buttons whatever a window asks) draw no buttons.
# The window is found by name as soon as it exists, before it is shown and asks.
title_bar_only() {
  [ "$(xprop -id "$wid" _MOTIF_WM_HINTS)" = "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x4, 0xa, 0x0, 0x0" ]
}
e2e_wait_for 10 title_bar_only ||
  e2e_fail "the window asks for more than a title bar: $(xprop -id "$wid" _MOTIF_WM_HINTS)"
xdotool windowactivate --sync "$wid" key Escape
wait $pid
rc=$?
[ $rc -eq 0 ] || e2e_fail "/O 100 after Esc exited $rc"
peak=$(e2e_peak_usage "$cg")
echo "peak cgroup usage after Esc: $peak of $limit"
[ "$peak" -lt $((limit / 2)) ] || e2e_fail "the pass ran on after Esc (peak $peak)"
echo "PASS"
