#!/usr/bin/env bash
# Copy Stats (Ctrl+C) in the real window: another program pastes exactly the three
# lines the window shows, while Corvane runs.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
e2e_start_x

work="$E2E_TMP/work"
mkdir -p "$work"
# A slow refresh, so the figures copied are still the ones in the title.
printf '[general]\nRefresh=4000\nKilobytes=Yes\n' >"$work/corvane.ini"
(cd "$work" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "no window"
window=$(xdotool search --onlyvisible --name "^Corvane v" | head -n1)
# The first refresh has put the figures in the labels and the application title.
e2e_wait_for 10 bash -c "xprop -id $window _NET_WM_ICON_NAME | grep -q ' Kb Free '" ||
  e2e_fail "no figures in the title: $(e2e_icon_name "$window")"
title=$(e2e_icon_name "$window")
xdotool windowactivate --sync "$window" key ctrl+c
e2e_wait_for 10 bash -c 'timeout 5 xclip -o -selection clipboard | grep -q Physical' ||
  e2e_fail "nothing pasted"
timeout 5 xclip -o -selection clipboard >"$E2E_TMP/pasted.txt"
od -c "$E2E_TMP/pasted.txt" | head -n 12
free=${title%% Kb Free*}
grep -qx "^Physical:  $free Kb of [0-9]* Kb "$'\r' "$E2E_TMP/pasted.txt" ||
  e2e_fail "the first line is not the window's ($free Kb free): $(od -c "$E2E_TMP/pasted.txt" | head -n 4)"
[ "$(grep -c $'\r$' "$E2E_TMP/pasted.txt")" -eq 2 ] || e2e_fail "not two CR LF line breaks"
grep -q $'^Pagefile:  [0-9]* Kb of [0-9]* Kb \r$' "$E2E_TMP/pasted.txt" || e2e_fail "no page-file line"
tail -c 1 "$E2E_TMP/pasted.txt" | grep -q ' ' || e2e_fail "something follows the last line"
grep -q '^Total:  [0-9]* Kb of [0-9]* Kb $' "$E2E_TMP/pasted.txt" || e2e_fail "no total line"
kill -0 "$pid" 2>/dev/null || e2e_fail "Corvane ended"
kill -TERM "$pid"
e2e_expect_end "$pid" 5 "SIGTERM"
echo PASS
