#!/usr/bin/env bash
# A user's day with Corvane on a real X server with a tray, and logind's stand-in on a
# private system bus. The program reads a scripted /proc/meminfo (a file bound over the
# real one in a private mount namespace), so every figure the user sees is known:
# start-up, changing figures, Megabytes and a faster refresh, a forced optimization
# cancelled, the stats copied, the tray and back, a shutdown cancelled and then
# confirmed, the end of the session. Each step leaves a picture for people to look at.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v unshare >/dev/null || e2e_skip "unshare is not installed"

artefacts=${CORVANE_ARTEFACTS:-$(dirname "$corvane")/../artefacts/day}
mkdir -p "$artefacts" || e2e_fail "cannot make the picture folder $artefacts"
rm -f "$artefacts"/*.png
# Pictures are for people: one that cannot be taken fails nothing. "tray" is the
# screen's top right corner, where the tray and its hint are.
picture() {
  command -v import >/dev/null || return 0
  if [ "$1" = tray ]; then
    import -window root -crop 400x80+624+0 +repage "$artefacts/$2.png"
  else
    e2e_save_window_png "$1" "$artefacts/$2.png"
  fi || echo "no picture $2"
}

# The figures the program reads, in kB: total, available, swap total, swap free. The
# text keeps its length and is written in place, so a refresh never reads half a file.
meminfo="$E2E_TMP/meminfo"
set_figures() {
  printf '%-16s%8d kB\n' MemTotal: "$1" MemFree: $(($2 / 2)) MemAvailable: "$2" \
    Buffers: 20480 Cached: 81920 SwapCached: 0 SwapTotal: "$3" SwapFree: "$4" >"$E2E_TMP/meminfo.new"
  cat "$E2E_TMP/meminfo.new" 1<>"$meminfo"
}
set_figures 1048576 393216 524288 300000
if unshare -m true 2>/dev/null; then
  with_figures=(unshare -m --propagation private sh -c 'mount --bind "$0" /proc/meminfo && exec "$@"' "$meminfo")
elif unshare -rm true 2>/dev/null; then
  # Binding needs the namespace's root; the program then runs as the user again, whom
  # the bus and the single-instance socket must see.
  with_figures=(unshare -rm --propagation private sh -c \
    'm=$0 u=$1 g=$2; shift 2; mount --bind "$m" /proc/meminfo && exec unshare --map-user="$u" --map-group="$g" "$@"' \
    "$meminfo" "$(id -u)" "$(id -g)")
else
  e2e_skip "no private mount namespace can be made here"
fi
"${with_figures[@]}" cat /proc/meminfo | cmp -s - "$meminfo" ||
  e2e_skip "no file can be bound over /proc/meminfo here"

e2e_start_x with-tray
e2e_start_system_bus
e2e_start_logind
export DBUS_SYSTEM_BUS_ADDRESS=$E2E_BUS

# A cgroup above the scripted memory bounds nothing the window shows, and keeps a
# runaway balloon from the rest of the machine; without one, the scripted 1 GiB keeps
# the pass small.
MiB=1048576
e2e_make_cgroup $((1536 * MiB)) $((1024 * MiB))
cgroup=$E2E_CGROUP
# Either way the program keeps the pid of the job that starts it.
run=(exec "${with_figures[@]}" "$corvane")
[ -n "$cgroup" ] && run=(e2e_in_cgroup "$cgroup" "${with_figures[@]}" "$corvane")

work="$E2E_TMP/work"
mkdir -p "$work"
printf '[position]\nTop=120\nLeft=200\n[general]\nKilobytes=Yes\nRefresh=2000\nMinToTray=No\n[optimization]\nForce=Yes\nTo_Free=90\n' \
  >"$work/corvane.ini"

title_is() { [ "$(e2e_icon_name "$window")" = "$1" ]; }
expect_title() {
  e2e_wait_for 20 title_is "$1" || e2e_fail "$2: the title reads '$(e2e_icon_name "$window")', wanted '$1'"
}
# The keys go to the window; each one that opens a menu is waited for.
more_popups_than() { [ "$(xdotool search --onlyvisible --class corvane 2>/dev/null | wc -l)" -gt "$1" ]; }
menu_keys() {
  local key shown
  xdotool windowactivate --sync "$window"
  for key in "${@:1:$#-1}"; do
    shown=$(xdotool search --onlyvisible --class corvane 2>/dev/null | wc -l)
    xdotool key "$key"
    e2e_wait_for 10 more_popups_than "$shown" || e2e_fail "'$key' opened no menu"
  done
  xdotool key "${@: -1}"
}
# The three lines another program pastes after Copy Stats.
pasted_matches() {
  e2e_paste_clipboard >"$E2E_TMP/pasted.txt" 2>/dev/null
  cmp -s "$E2E_TMP/wanted.txt" "$E2E_TMP/pasted.txt"
}
expect_pasted() {
  printf 'Physical:  %s\r\nPagefile:  %s\r\nTotal:  %s' "$2" "$3" "$4" >"$E2E_TMP/wanted.txt"
  e2e_wait_for 10 pasted_matches ||
    e2e_fail "$1: pasted $(od -c "$E2E_TMP/pasted.txt" | head -n 8), wanted $(od -c "$E2E_TMP/wanted.txt" | head -n 8)"
}
copy_stats() { xdotool windowactivate --sync "$window" key ctrl+c; }
main_window() { xdotool search --onlyvisible --name '^Corvane v' | head -n1; }
on_top() { xprop -id "$(main_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_on_top() { ! on_top; }
status_kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/status"; }

echo "1. start with a seeded settings folder"
(cd "$work" && "${run[@]}") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
E2E_PIDS+=("$pid")
e2e_wait_for 15 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "the window did not appear"
window=$(main_window)
e2e_wait_for 10 on_top || e2e_fail "the window does not stay on top: $(xprop -id "$window" _NET_WM_STATE)"
xprop -id "$window" WM_NAME | grep -qE '= "Corvane v[0-9]+\.[0-9]+"$' ||
  e2e_fail "window caption $(xprop -id "$window" WM_NAME)"
# 3/8 free is 37.5 %, shown as 38.
expect_title "393216 Kb Free (38%)" "start"
copy_stats
expect_pasted "start" "393216 Kb of 1048576 Kb " "300000 Kb of 524288 Kb " "693216 Kb of 1572864 Kb "
picture "$window" 01-start

echo "2. the figures change"
# 1/8 free is 12.5 %, shown as 12: halves go to the even neighbour.
set_figures 1048576 131072 524288 65536
expect_title "131072 Kb Free (12%)" "changed figures"
copy_stats
expect_pasted "changed figures" "131072 Kb of 1048576 Kb " "65536 Kb of 524288 Kb " "196608 Kb of 1572864 Kb "
picture "$window" 02-figures

echo "3. Megabytes and a refresh every 0.25 seconds"
menu_keys alt+s s m
expect_title "128 Mb Free (12%)" "Megabytes"
menu_keys alt+s r Return
# Each unit value drops its own remainder: 128.68 + 195.70 MiB show as 128 and 195,
# their sum of 324.38 as 324.
set_figures 1048576 131772 524288 200400
expect_title "128 Mb Free (13%)" "figures in Megabytes"
copy_stats
expect_pasted "Megabytes" "128 Mb of 1024 Mb " "195 Mb of 512 Mb " "324 Mb of 1536 Mb "
picture "$window" 03-megabytes
# Figures that keep changing are followed one after another at the new rate.
start=$SECONDS
for figures in "140 14" "152 15" "164 16" "176 17" "188 18"; do
  read -r mb percent <<<"$figures"
  set_figures 1048576 $((mb * 1024)) 524288 200400
  expect_title "$mb Mb Free ($percent%)" "changing figures at the new rate"
done
echo "five changes followed in $((SECONDS - start)) s"

echo "4. a forced optimization, cancelled"
# 128 MiB free of 1 GiB: a forced pass aims at 90 % (922 MiB) in steps of 1/48 GiB,
# and two more passes would follow while free memory stays below that.
set_figures 1048576 131072 524288 200400
expect_title "128 Mb Free (12%)" "before the optimization"
page_kb=$(($(getconf PAGESIZE) / 1024))
step_kb=$((1048576 / 48))
base=$(status_kb "$pid" VmRSS)
# The peak so far is not the pass's.
echo 5 >"/proc/$pid/clear_refs" 2>/dev/null
height=$(xwininfo -id "$window" | awk '/Height:/ {print $2}')
# Optimize and Cancel sit in the panel 46 pixels above the client area's bottom.
xdotool windowactivate --sync "$window" mousemove --window "$window" 236 $((height - 46)) click 1
deadline=$((SECONDS + 30))
while read -r _ pages _ <"/proc/$pid/statm" && [ $((pages * page_kb)) -lt $((base + 65536)) ]; do
  [ $SECONDS -lt $deadline ] || e2e_fail "the balloon never grew (resident $((pages * page_kb)) kB)"
done
kill -0 "$pid" 2>/dev/null || e2e_fail "Corvane ended during the optimization"
# Held mid-pass, so Cancel lands in the pass however fast this machine is.
kill -STOP "$pid"
held=$(status_kb "$pid" VmRSS)
peak=$(status_kb "$pid" VmHWM)
echo "held at $held kB resident (peak $peak kB, $base kB before)"
[ "$peak" -lt $((held + step_kb)) ] || { kill -CONT "$pid"; e2e_fail "a pass ended before it could be held"; }
picture "$window" 04-optimizing
xdotool mousemove --window "$window" 168 $((height - 46)) click 1
kill -CONT "$pid"
rss_below() { [ "$(status_kb "$pid" VmRSS)" -lt "$1" ]; }
e2e_wait_for 30 rss_below $((base + 32768)) ||
  e2e_fail "the balloon was not released: $(status_kb "$pid" VmRSS) kB resident"
# Figures follow again only once the optimization is over.
set_figures 1048576 300000 524288 200400
expect_title "292 Mb Free (29%)" "after Cancel"
peak=$(status_kb "$pid" VmHWM)
echo "peak $peak kB after Cancel"
# Cancel stops this pass within a step or two and no further pass runs: a pass that
# ran on, or another one, would have reached 922 MiB.
[ "$peak" -lt $((held + 4 * step_kb)) ] || e2e_fail "the optimization ran on after Cancel (peak $peak kB)"
picture "$window" 04-cancelled

echo "5. Copy Stats from the Edit menu"
printf 'before the copy' >"$E2E_TMP/before.txt"
xclip -selection clipboard -quiet <"$E2E_TMP/before.txt" >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_wait_for 10 bash -c '[ "$(timeout 5 xclip -o -selection clipboard)" = "before the copy" ]' ||
  e2e_fail "xclip did not take the clipboard"
menu_keys alt+e c
expect_pasted "Edit menu" "292 Mb of 1024 Mb " "195 Mb of 512 Mb " "488 Mb of 1536 Mb "
picture "$window" 05-copied

echo "6. minimize to the tray and back"
menu_keys alt+s t
e2e_wait_for 15 e2e_embedded_icon corvane || e2e_fail "no tray icon"
icon=$(e2e_embedded_icon corvane)
xdotool windowminimize "$window"
e2e_wait_for 10 e2e_is_unmapped "$window" || e2e_fail "the minimized window is still shown"
not_in_client_list() { ! e2e_in_client_list "$1"; }
e2e_wait_for 10 not_in_client_list "$window" || e2e_fail "the minimized window kept its taskbar entry"
e2e_embedded_icon corvane >/dev/null || e2e_fail "the tray icon went away"
# Resting on the icon shows the hint (the figures in Mb; its text is in the picture).
hint_shown() {
  local w
  for w in $(xdotool search --onlyvisible --class corvane); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_TOOLTIP && return 0
  done
  return 1
}
xdotool mousemove --window "$icon" 6 6 sleep 0.2 mousemove --window "$icon" 8 8
e2e_wait_for 10 hint_shown || e2e_fail "the tray icon shows no hint"
picture tray 06-tray
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1
e2e_wait_for 10 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "a double-click on the icon brought no window back"
e2e_wait_for 10 e2e_in_client_list "$window" || e2e_fail "the window came back without its taskbar entry"
e2e_wait_for 10 on_top || e2e_fail "the window no longer stays on top after the tray: $(xprop -id "$window" _NET_WM_STATE)"
set_figures 1048576 262144 524288 200400
expect_title "256 Mb Free (25%)" "back from the tray"
picture "$window" 06-restored

echo "7. System Shutdown: Cancel, then OK"
# The window gives up staying on top while the dialog asks, and Qt makes it a new X
# window each time it changes that; so it is looked up again.
dialog_shown() { xdotool search --onlyvisible --name '^Shutdown$'; }
dialog_gone() { ! dialog_shown >/dev/null 2>&1; }
ask_shutdown() {
  menu_keys alt+f s
  e2e_wait_for 10 dialog_shown || e2e_fail "File > System Shutdown showed no dialog"
  dialog=$(dialog_shown | head -n1)
  e2e_wait_for 10 not_on_top || e2e_fail "the window stays on top over the dialog"
}
ask_shutdown
picture "$dialog" 07-confirm
# Cancel has the focus, so Enter answers it.
xdotool windowactivate --sync "$dialog" key Return
e2e_wait_for 10 dialog_gone || e2e_fail "Enter did not close the dialog"
e2e_wait_for 10 on_top || e2e_fail "the window no longer stays on top after Cancel"
window=$(main_window)
ask_shutdown
# The first request would have been sent before the window could ask again.
[ -z "$(e2e_logind_calls)" ] || e2e_fail "a cancelled shutdown reached logind: $(e2e_logind_calls)"
xdotool windowactivate --sync "$dialog" key alt+o
e2e_wait_for 10 dialog_gone || e2e_fail "OK did not close the dialog"
logind_called() { [ -n "$(e2e_logind_calls)" ]; }
e2e_wait_for 20 logind_called || e2e_fail "the confirmed shutdown never reached logind"
[ "$(e2e_logind_calls)" = "PowerOff true" ] || e2e_fail "logind got '$(e2e_logind_calls)'"
e2e_wait_for 10 on_top || e2e_fail "the window no longer stays on top after OK"
kill -0 "$pid" 2>/dev/null || e2e_fail "Corvane ended after the stand-in accepted the shutdown"
window=$(main_window)
picture "$window" 07-after-shutdown

echo "8. the session ends"
kill -TERM "$pid"
e2e_expect_end "$pid" 10 "SIGTERM"
[ "$E2E_RC" -eq 0 ] || e2e_fail "exit code $E2E_RC"
ini=$(cat "$work/corvane.ini")
for line in Top=120 Left=200 Kilobytes=No Refresh=250 MinToTray=Yes Force=Yes To_Free=90 On_Top=Yes; do
  grep -qx "$line" <<<"$ini" || e2e_fail "'$line' missing from corvane.ini: $ini"
done
echo "pictures in $(realpath "$artefacts")"
echo PASS
