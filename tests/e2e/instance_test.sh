#!/usr/bin/env bash
# One interactive instance per user: a second start hands over to the first and
# ends with 0; a socket left by a killed instance does not block a new start; another
# user who listens first under our socket's name in a shared folder gets nothing.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
e2e_start_x
cd "$E2E_TMP"

"$corvane" 2>"$E2E_TMP/first.log" &
first=$!
E2E_PIDS+=($first)
e2e_wait_for 20 e2e_window_of $first || e2e_fail "the first instance never showed its window"
wid=$(e2e_window_of $first)
e2e_minimize "$wid"

timeout 20 "$corvane"
rc=$?
[ $rc -eq 0 ] || e2e_fail "the second start exited $rc"
kill -0 $first || e2e_fail "the first instance died"
e2e_expect_brought_forward "$wid" 10 "the second start"

echo "stale socket of a killed instance"
kill -9 $first
wait $first 2>/dev/null
ls "$XDG_RUNTIME_DIR"/TfrmMainCorvane-* >/dev/null 2>&1 || e2e_fail "expected the killed instance's socket to remain"
"$corvane" 2>"$E2E_TMP/second.log" &
second=$!
E2E_PIDS+=($second)
e2e_wait_for 20 e2e_window_of $second || e2e_fail "a new start after a killed instance showed no window"
timeout 20 "$corvane"
rc=$?
[ $rc -eq 0 ] || e2e_fail "the start after that exited $rc"
kill -0 $second || e2e_fail "the new instance died"
kill $second
wait $second
# An orderly end takes its socket file with it.
[ ! -e "$XDG_RUNTIME_DIR/TfrmMainCorvane-$(id -u)" ] ||
  e2e_fail "the socket remained after the instance ended"

if [ "$(id -u)" -ne 0 ]; then
  echo "PASS (another user's listener needs root; not run)"
  exit 0
fi
echo "another user listening first in a shared folder, with no runtime folder"
chmod 711 "$E2E_TMP"
shared="$E2E_TMP/shared"
mkdir -m 1777 "$shared"
theirs="$shared/TfrmMainCorvane-$(id -u)"
setpriv --reuid=65534 --regid=65534 --clear-groups perl -MIO::Socket::UNIX -e '
  my ($path, $log) = @ARGV;
  my $server = IO::Socket::UNIX->new(Local => $path, Listen => 5) or die "listen: $!\n";
  while (my $client = $server->accept) {
    my $got = "";
    $client->sysread($got, 256);
    open(my $out, ">>", $log) or die "$log: $!\n";
    print $out $got;
    close $out;
  }' "$theirs" "$shared/theirs.got" 2>"$E2E_TMP/theirs.log" &
E2E_PIDS+=($!)
e2e_wait_for 10 test -S "$theirs" || e2e_fail "the other user's listener did not start"
# Without a runtime folder the socket goes to the cache folder; a private one here.
nowhere=(env -u XDG_RUNTIME_DIR XDG_CACHE_HOME="$E2E_TMP/cache" TMPDIR="$shared")
"${nowhere[@]}" "$corvane" 2>"$E2E_TMP/third.log" &
third=$!
E2E_PIDS+=($third)
e2e_wait_for 20 e2e_window_of $third || e2e_fail "no window: the start handed over to another user"
timeout 20 "${nowhere[@]}" "$corvane"
rc=$?
[ $rc -eq 0 ] || e2e_fail "the start after that exited $rc"
kill -0 $third || e2e_fail "the instance died"
[ ! -s "$shared/theirs.got" ] || e2e_fail "the other user received: $(cat "$shared/theirs.got")"
[ "$(stat -c %u "$theirs")" = 65534 ] || e2e_fail "the other user's socket was touched"
kill $third
wait $third
echo "PASS"
