#!/usr/bin/env bash
# The interactive window under X: each end-of-session signal writes the settings with
# the window's state and exits 0; a second start hands over to the first.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
e2e_start_x with-tray

window_count() { xdotool search --onlyvisible --name '^Corvane v' 2>/dev/null | wc -l; }
windows_are() { [ "$(window_count)" "$1" "$2" ]; }

for sig in TERM HUP INT; do
  work="$E2E_TMP/work-$sig"
  mkdir -p "$work"
  printf '[position]\nTop=100\nLeft=120\n[general]\nKilobytes=No\nRefresh=2000\n[extra]\nKeep=1\n' \
    >"$work/corvane.ini"
  # A script's background job ignores SIGINT, and so would Corvane: its default back.
  (cd "$work" && exec env --default-signal=INT "$corvane") &
  pid=$!
  e2e_wait_for 10 windows_are -ge 1 || e2e_fail "SIG$sig: the window did not appear"
  e2e_wait_for 10 e2e_catches "$pid" "$corvane" "$(kill -l "$sig")" || e2e_fail "SIG$sig: no handler installed"
  kill -s "$sig" "$pid"
  e2e_expect_end "$pid" 10 "SIG$sig"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "SIG$sig: exit code $E2E_RC"
  ini=$(cat "$work/corvane.ini")
  for line in 'Top=100' 'Left=120' 'Kilobytes=No' 'Refresh=2000' 'Keep=1' 'On_Top=Yes' \
      'Gradient=Yes' 'To_Free=90' 'Force=Yes' 'History_On=Yes'; do
    grep -qx "$line" <<<"$ini" || e2e_fail "SIG$sig: '$line' missing from corvane.ini: $ini"
  done
  echo "SIG$sig: settings written, exit code 0"
done

# Single instance: the second start ends at once with 0 and brings the first forward.
work="$E2E_TMP/work-single"
mkdir -p "$work"
(cd "$work" && exec "$corvane") &
first=$!
e2e_wait_for 10 windows_are -ge 1 || e2e_fail "first instance: no window"
xdotool search --onlyvisible --name '^Corvane v' windowminimize 2>/dev/null
e2e_wait_for 5 windows_are -eq 0 || e2e_fail "the window did not minimize"
(cd "$work" && timeout 10 "$corvane"); rc=$?
[ "$rc" -eq 0 ] || e2e_fail "second start: exit code $rc"
kill -0 "$first" 2>/dev/null || e2e_fail "the first instance ended"
e2e_wait_for 5 windows_are -eq 1 || e2e_fail "expected one shown window, saw $(window_count)"
kill -TERM "$first"; wait "$first" || e2e_fail "first instance: non-zero exit"
echo "second start handed over"
echo PASS
