#!/usr/bin/env bash
# Optimize and Exit (Ctrl+Alt+O) in the window, inside a memory cgroup: the balloon
# takes about the chosen share of the cgroup's memory, the settings are written and
# the program ends with 0.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
limit=$((1024 * 1024 * 1024))
e2e_make_cgroup $limit
cg=$E2E_CGROUP
[ -n "$cg" ] || e2e_skip "no memory cgroup can be made here"
e2e_start_x

work="$E2E_TMP/work"
mkdir -p "$work"
printf '[optimization]\nMaximum=No\nForce=No\nTo_Free=50\n[extra]\nKeep=1\n' >"$work/corvane.ini"
(cd "$work" && e2e_in_cgroup "$cg" "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
pid=$!
e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "no window"
window=$(xdotool search --onlyvisible --name "^Corvane v" | head -n1)
before=$(e2e_peak_usage "$cg")
xdotool windowactivate --sync "$window" key ctrl+alt+o
e2e_expect_end "$pid" 60 "Optimize and Exit"
[ "$E2E_RC" -eq 0 ] || e2e_fail "exit code $E2E_RC"
peak=$(e2e_peak_usage "$cg")
grown=$((peak - before))
echo "the balloon grew the cgroup by $grown bytes (half of its $limit is $((limit / 2)))"
# Half of the cgroup's memory, less what the kernel's reserve and the program's own
# pages leave: clearly more than a third, never past the limit.
[ "$grown" -gt $((limit / 3)) ] || e2e_fail "the balloon grew by only $grown bytes"
[ "$(e2e_oom_kills "$cg")" = 0 ] || e2e_fail "the OOM killer ran"
for line in 'To_Free=50' 'Force=No' 'Maximum=No' 'Keep=1' 'Top=' 'History_On=Yes'; do
  grep -q "^$line" "$work/corvane.ini" || e2e_fail "'$line' missing: $(cat "$work/corvane.ini")"
done
echo PASS
