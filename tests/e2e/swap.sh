# Real swap for whole-program runs that need it: a zram device (swap in compressed RAM)
# or a swap file on disk. Needs root. Source it; whoever switches swap on must run
# swap_off in its EXIT trap, after the processes that use the swap have ended (swapoff
# has to bring their pages back first).
#
# Each swap is switched on with the highest priority, so that the pages go there and
# not to a swap the machine already has.

SWAP_DEVICE=      # the device or file switched on
SWAP_ZRAM=        # the zram device's sysfs folder, once this script has given it a size
SWAP_FILE_DIR=    # the private folder of the swap file

# Gives /dev/zram0 $1 bytes and switches it on as swap. Fails, leaving nothing behind,
# where the device is missing or already in use (a size set, or on in /proc/swaps).
swap_on_zram() {
  local size=$1 dev=/dev/zram0 sys=/sys/block/zram0
  [ -b "$dev" ] && [ -w "$sys/disksize" ] || return 1
  [ "$(cat "$sys/disksize")" = 0 ] || return 1
  grep -q "^$dev " /proc/swaps && return 1
  # The kernel refuses a size on a device that already has one, so a second user
  # starting at the same moment fails here instead of sharing the device.
  echo "$size" >"$sys/disksize" 2>/dev/null || return 1
  SWAP_ZRAM=$sys
  swap_activate "$dev"
}

# Formats $1 as swap and switches it on at the highest priority; where that is refused,
# undoes everything set up so far.
swap_activate() {
  if mkswap "$1" >/dev/null 2>&1 && swapon -p 32767 "$1" 2>/dev/null; then
    SWAP_DEVICE=$1
    return 0
  fi
  swap_off
  return 1
}

# Makes a swap file of $1 bytes in a private folder under ${TMPDIR:-/tmp} and switches
# it on. Fails, leaving nothing behind, where the file system or a container refuses.
swap_on_file() {
  local size=$1 file
  SWAP_FILE_DIR=$(mktemp -d) || return 1
  file=$SWAP_FILE_DIR/swapfile
  # A swap file may have no holes: fallocate where the file system can, else written out.
  if ! (umask 077 && { fallocate -l "$size" "$file" 2>/dev/null ||
    dd if=/dev/zero of="$file" bs=1M count=$((size >> 20)) status=none 2>/dev/null; }); then
    swap_off
    return 1
  fi
  chmod 600 "$file"
  swap_activate "$file"
}

# Switches off and removes whatever swap_on_zram or swap_on_file set up; safe to call
# when nothing is on. Says so on standard error when something could not be undone.
swap_off() {
  local left=0
  if [ -n "$SWAP_DEVICE" ]; then
    swapoff "$SWAP_DEVICE" || { echo "could not switch swap off on $SWAP_DEVICE" >&2; left=1; }
    SWAP_DEVICE=
  fi
  if [ -n "$SWAP_ZRAM" ]; then
    echo 1 >"$SWAP_ZRAM/reset" || { echo "could not reset $SWAP_ZRAM" >&2; left=1; }
    SWAP_ZRAM=
  fi
  if [ -n "$SWAP_FILE_DIR" ]; then
    rm -rf "$SWAP_FILE_DIR"
    SWAP_FILE_DIR=
  fi
  return $left
}

# What the zram device holds now and the RAM it takes for it, in bytes: mm_stat's
# orig_data_size and mem_used_total.
swap_zram_usage() { awk '{print $1, $3}' "$SWAP_ZRAM/mm_stat"; }

# Swapped-out memory of process $1, in KiB.
swap_of_process() { awk '$1 == "VmSwap:" {print $2}' "/proc/$1/status"; }

# The start of a whole-program test that switches swap on: on exit the processes end
# first (swapoff has to bring their swapped pages back), then the swap, then the
# cgroups; skips without root or the tools. Sets HOLDER to the idle memory holder built
# next to the tests of the corvane binary $1.
swap_test_start() {
  trap 'e2e_cleanup; swap_off; e2e_cleanup_cgroups' EXIT
  trap 'exit 1' INT TERM HUP
  HOLDER=${CORVANE_ANON_HOLDER:-$(dirname "$1")/../tests/corvane_anon_holder}
  [ -x "$HOLDER" ] || e2e_fail "the memory holder was not found at $HOLDER"
  HOLDER=$(realpath "$HOLDER")
  [ "$(id -u)" -eq 0 ] || e2e_skip "switching swap on needs root"
  local tool
  for tool in mkswap swapon swapoff script; do
    command -v $tool >/dev/null || e2e_skip "$tool is not installed"
  done
}

# Runs the command $3... without a display in the cgroup folder $1, with a terminal
# (script's pseudo-terminal) for its standard error, so that Corvane writes its account
# there; its output goes to file $2, its exit code is returned.
swap_run_on_terminal() {
  local cg=$1 out=$2
  shift 2
  mkdir -p "$E2E_TMP/work"
  (
    cd "$E2E_TMP/work" || exit 1
    unset DISPLAY WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=offscreen
    e2e_in_cgroup "$cg" timeout 120 script -qefc "$(printf '%q ' "$@")" /dev/null </dev/null
  ) >"$out" 2>&1
}

# The account line that Corvane wrote to the terminal into file $1.
swap_account_line() { tr -d '\r' <"$1" | grep '^corvane: '; }
