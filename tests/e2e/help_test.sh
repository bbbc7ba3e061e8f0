#!/usr/bin/env bash
# The help as a user meets it: found beside the program from a folder without one
# (the build's layout, as scripts/run.sh starts it), a help file swapped for a FIFO
# after the start, which must neither hold the window nor keep a signal from ending
# the program, and a help file of a quarter of a million topics at the size cap,
# whose parse must neither freeze the window nor hold up its end, and whose contents
# must not fill its memory.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
beside="$(dirname "$corvane")/CORVANE.HLP"
[ -f "$beside" ] || e2e_skip "no CORVANE.HLP beside $corvane (the build puts it there)"
e2e_start_x

help_window() { xdotool search --onlyvisible --name '^Corvane Help$'; }
popups() { xdotool search --onlyvisible --class corvane 2>/dev/null | wc -l; }
more_popups_than() { [ "$(popups)" -gt "$1" ]; }
# Alt+H opens the Help menu.
help_menu() {
  local shown
  xdotool windowactivate --sync "$1"
  shown=$(popups)
  xdotool key alt+h
  e2e_wait_for 10 more_popups_than "$shown" || e2e_fail "$2: Alt+H opened no menu"
}
# Help > Contents from the keyboard: C takes the menu's first item.
help_contents() {
  help_menu "$@"
  xdotool key c
}
start_in() {
  (cd "$1" && exec "$corvane") >"$E2E_TMP/corvane-$2.log" 2>&1 &
  pid=$!
  E2E_PIDS+=($pid)
  e2e_wait_for 10 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "$2: no window"
  window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)
}
end_with_sigterm() {
  kill -TERM "$pid"
  e2e_expect_end "$pid" 5 "$1: SIGTERM"
  [ "$E2E_RC" -eq 0 ] || e2e_fail "$1: exit code $E2E_RC"
}

echo "no help in the current folder: the one beside the program opens"
work="$E2E_TMP/empty"
mkdir -p "$work"
start_in "$work" beside
help_contents "$window" beside
e2e_wait_for 10 help_window || e2e_fail "beside: Help > Contents opened no help window"
end_with_sigterm beside
[ ! -e "$work/CORVANE.HLP" ] || e2e_fail "beside: a help file appeared in the current folder"

echo "the help file swapped for a FIFO after the start"
work="$E2E_TMP/fifo"
mkdir -p "$work"
cp "$beside" "$work/CORVANE.HLP"
start_in "$work" fifo
mkfifo "$work/swap.tmp"
mv -f "$work/swap.tmp" "$work/CORVANE.HLP"
help_contents "$window" fifo
# The window still serves: its menu opens and closes again.
xdotool key Escape
help_contents "$window" "fifo, again"
xdotool key Escape
if help_window >/dev/null 2>&1; then e2e_fail "fifo: a help window opened on a FIFO"; fi
end_with_sigterm fifo

echo "a help file of 270,000 topics, read up to the 4 MiB cap"
work="$E2E_TMP/large"
mkdir -p "$work"
awk 'BEGIN { for (i = 0; i < 270000; i++) printf "@topic %d T\n", i }' >"$work/CORVANE.HLP"
start_in "$work" large
# The file takes a debug build a second or more to parse. Meanwhile the window goes on:
# its Help menu opens again before the help window comes. A parse on the window's
# thread held the menu until the page was shown.
alone=$(popups)
help_contents "$window" large
at_most() { [ "$(popups)" -le "$1" ]; }
e2e_wait_for 20 at_most "$alone" || e2e_fail "large: the Help menu stayed open after Help > Contents"
xdotool key alt+h
e2e_wait_for 20 more_popups_than "$alone" || e2e_fail "large: Alt+H opened nothing while the file was parsed"
if help_window >/dev/null 2>&1; then
  e2e_fail "large: the Help menu opened only once the help window came: the window waited for the parse"
fi
e2e_wait_for 20 help_window || e2e_fail "large: Help > Contents opened no help window within 20 s"
xdotool key Escape
# The peak of resident memory: the page of every topic took 771 MB, the program
# itself takes less than a tenth of that.
peak=$(awk '/^VmHWM:/ { print int($2 / 1024) }' "/proc/$pid/status")
echo "peak resident memory: $peak MB"
[ "$peak" -lt 300 ] || e2e_fail "large: resident memory reached $peak MB"
# A signal while the file, written since, is parsed again ends the program at once, in
# order: the parse is not waited for.
touch -d '2001-01-01 00:00:00' "$work/CORVANE.HLP"
help_contents "$window" "large, written since"
kill -TERM "$pid"
e2e_expect_end "$pid" 5 "large: SIGTERM while the help file is parsed"
[ "$E2E_RC" -eq 0 ] || e2e_fail "large: exit code $E2E_RC"
e2e_expect_settings_keys "$work/corvane.ini" large
echo PASS
