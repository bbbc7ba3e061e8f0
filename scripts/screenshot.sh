#!/usr/bin/env bash
# Starts Corvane on a private X server with a window manager and a system tray and
# saves a picture of its main window (frame included).
# Usage: scripts/screenshot.sh [corvane binary] [output png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-$here/build/src/corvane}")
output=$(realpath -m "${2:-$here/docs/corvane.png}")
[ -x "$binary" ] || { echo "no corvane binary at $binary (build first)" >&2; exit 1; }

source "$here/tests/e2e/lib.sh"
e2e_start_x with-tray

# A clean settings folder: the window starts centred with its defaults.
workdir="$E2E_TMP/work"
mkdir -p "$workdir"
(cd "$workdir" && exec "$binary") &
corvane=$!
E2E_PIDS+=($corvane)

e2e_wait_for 10 xdotool search --name "^Corvane v" ||
  e2e_fail "the main window did not appear"
window=$(xdotool search --name "^Corvane v" | head -n1)
# Let a few refreshes fill the figures and the history.
sleep 3
mkdir -p "$(dirname "$output")"
e2e_save_window_png "$window" "$output"
echo "saved $output"
# The program ends before its X server does.
kill -TERM "$corvane"
wait "$corvane" || true
