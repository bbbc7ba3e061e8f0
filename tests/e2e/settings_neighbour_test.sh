#!/usr/bin/env bash
# Another user on the machine cannot keep Corvane from writing its settings at the end:
# neither by holding locks on the settings folder and file (which Corvane's own lock,
# in the user's private runtime folder, does not depend on) nor by planting the names
# of the temporary copy in a shared sticky folder (the copy's name is random). Each
# end is prompt and writes every key. Needs root to act as the other user.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || e2e_skip "acting as another user needs root"
command -v setpriv >/dev/null || e2e_skip "setpriv is not installed"
command -v flock >/dev/null || e2e_skip "flock is not installed"
e2e_start_x
neighbour=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$E2E_TMP"

# Starts Corvane in folder $1 and sets pid.
start_in() {
  (cd "$1" && exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
  pid=$!
  e2e_wait_for 10 xdotool search --onlyvisible --name "^Corvane v" ||
    e2e_fail "the window did not appear: $(cat "$E2E_TMP/corvane.log")"
}
# Ends Corvane with SIGTERM; $1 says which case it was, $2 is the settings file.
end_and_check() {
  kill -TERM "$pid"
  e2e_expect_end "$pid" 5 "$1"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$1: exit code $E2E_RC"
  ! grep -q "Unable to write" "$E2E_TMP/corvane.log" || e2e_fail "$1: $(cat "$E2E_TMP/corvane.log")"
  e2e_expect_settings_keys "$2" "$1"
}

echo "another user holds locks on the settings folder and file"
work="$E2E_TMP/work"
mkdir -m 755 "$work"
printf '[general]\nRefresh=2000\n' >"$work/corvane.ini"
chmod 644 "$work/corvane.ini"
# The locks belong to the descriptors that sleep inherits: one process, ended by the trap.
"${neighbour[@]}" bash -c 'exec 3<"$1" 4<"$2" && flock -x 3 && flock -x 4 && exec sleep 60' _ \
  "$work" "$work/corvane.ini" >/dev/null 2>&1 &
E2E_PIDS+=($!)
holding() { ! flock -n -x "$work" true && ! flock -n -x "$work/corvane.ini" true; }
e2e_wait_for 10 holding || e2e_fail "the other user's locks were not taken"
start_in "$work"
end_and_check "locks held by another user" "$work/corvane.ini"
grep -q '^Refresh=2000$' "$work/corvane.ini" || e2e_fail "the stored refresh changed: $(cat "$work/corvane.ini")"

echo "another user planted the guessable names of the copy in a shared sticky folder"
shared="$E2E_TMP/shared"
mkdir "$shared"
chmod 1777 "$shared"
start_in "$shared"
"${neighbour[@]}" bash -c 'for n in $(seq 0 99); do mkfifo "$1/.corvane.ini.$2.$n.tmp"; done' _ "$shared" "$pid" ||
  e2e_fail "the names could not be planted"
end_and_check "planted names" "$shared/corvane.ini"
[ "$(find "$shared" -name '.corvane.ini.*' | wc -l)" -eq 100 ] || e2e_fail "the planted names changed"
echo PASS
