#!/usr/bin/env bash
# Without a runtime folder (no XDG_RUNTIME_DIR, no /run/user/<uid>), another user who
# makes corvane-<uid> first in the shared temporary folder (a folder, a link or a file)
# does not switch single instance off: Corvane keeps its socket in the user's own cache
# folder, gives Qt the same folder, and a second start hands over. Needs root, to act as
# the other user ("nobody"); skipped otherwise.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || e2e_skip "needs root to act as another user"
command -v setpriv >/dev/null || e2e_skip "setpriv is not installed"
uid=$(id -u)
[ ! -e "/run/user/$uid" ] || e2e_skip "/run/user/$uid exists: Corvane would take the login's folder"
e2e_start_x
# The other user must reach the shared folder inside.
chmod 711 "$E2E_TMP"
shared="$E2E_TMP/tmp"
mkdir -m 1777 "$shared"
home="$E2E_TMP/home"
mkdir -m 700 "$home"
work="$E2E_TMP/work"
mkdir -p "$work"
planted="$shared/corvane-$uid"
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
alone=(env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME="$home" TMPDIR="$shared")

for what in folder link file; do
  echo "the other user made a $what at $planted"
  case $what in
    folder) "${as_nobody[@]}" mkdir -m 755 "$planted" ;;
    link) "${as_nobody[@]}" ln -s "$shared" "$planted" ;;
    file) "${as_nobody[@]}" touch "$planted" ;;
  esac
  [ "$(stat -c %u "$planted")" = 65534 ] || e2e_fail "the other user could not make the $what"

  (cd "$work" && exec "${alone[@]}" "$corvane") 2>"$E2E_TMP/first.log" &
  first=$!
  E2E_PIDS+=($first)
  e2e_wait_for 20 e2e_window_of $first || e2e_fail "$what: the first start showed no window"
  (cd "$work" && exec timeout 20 "${alone[@]}" "$corvane") 2>"$E2E_TMP/second.log"
  rc=$?
  [ $rc -eq 0 ] || e2e_fail "$what: the second start exited $rc (it ran alone, or was not answered)"
  kill -0 $first || e2e_fail "$what: the first instance died"
  socket="$home/.cache/corvane/TfrmMainCorvane-$uid"
  [ -S "$socket" ] || e2e_fail "$what: no socket at $socket"
  [ "$(stat -c %a "$home/.cache/corvane")" = 700 ] || e2e_fail "$what: the own folder is not 0700"
  # Qt took the same folder: it neither warned nor made one in the temporary folder.
  [ -z "$(ls -A "$shared" | grep -v "^corvane-$uid\$")" ] ||
    e2e_fail "$what: something was made in the shared folder: $(ls -A "$shared")"
  [ "$(stat -c %u "$planted")" = 65534 ] || e2e_fail "$what: the other user's $what was touched"
  kill -TERM $first
  e2e_expect_end $first 10 "$what: SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$what: the instance exited $E2E_RC"
  for log in first second; do
    [ ! -s "$E2E_TMP/$log.log" ] || e2e_fail "$what: the $log start said: $(cat "$E2E_TMP/$log.log")"
  done
  rm -rf "$planted"
done
echo PASS
