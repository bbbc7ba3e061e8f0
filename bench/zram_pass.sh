#!/usr/bin/env bash
# A 256 MiB balloon pass that has to push another program's pages into zram (swap in
# compressed RAM), against its floors measured in the same run, all in one memory
# cgroup of 512 MiB of memory and 1 GiB of swap (`/O 50` there is a balloon of 256 MiB):
#   - first touch: the fastest first write of 256 MiB with nothing to push out
#     (bench/first_touch), the least any balloon of that size costs;
#   - empty cgroup: `corvane /O 50` with nothing to push out, which adds the program's
#     start, its 10 ms growth ticks, its monitor and its exit;
#   - pushing: `corvane /O 50` while an idle program (bench/anon_holder, 480 MiB of
#     pages that compress to about half; FILLER_MIB changes it) fills the cgroup, so that
#     nearly all of the balloon's 256 MiB come from pushing that program's pages out. A
#     fresh holder fills the cgroup before each round.
# Prints each time (the best of ROUNDS, default 3), the ratios of the pushing pass to
# both floors, how much of the holder went to swap (its VmSwap), the RAM zram took for
# the pass (mem_used_total of /sys/block/zram0/mm_stat after the pass less before it)
# beside the pages it took in (orig_data_size, likewise), and Corvane's own account of
# the pass (its line on a terminal). Figures only: it never fails on them.
#
# Needs root and a free /dev/zram0 (no size set, not swap), which it sizes to 1 GiB,
# switches on as swap and resets at the end, whatever happens; elsewhere it says why
# and does nothing.
# Usage: bench/zram_pass.sh <corvane binary> [<bench folder>]
#   The bench folder holds first_touch and anon_holder; by default the bench folder of
#   corvane's build folder.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
corvane=$(realpath "$1")
bench=${2:-$(dirname "$corvane")/../bench}
rounds=${ROUNDS:-3}
source "$here/tests/e2e/lib.sh"
source "$here/tests/e2e/swap.sh"
trap 'e2e_cleanup; swap_off; e2e_cleanup_cgroups' EXIT
trap 'exit 1' INT TERM HUP

skip() { echo "zram pass: not run: $*"; exit 0; }
[ -x "$bench/first_touch" ] && [ -x "$bench/anon_holder" ] || skip "first_touch and anon_holder are not in $bench"
[ "$(id -u)" -eq 0 ] || skip "switching swap on needs root"
command -v script >/dev/null || skip "script (util-linux) is not installed"

mib=$((1024 * 1024))
pass_mib=256
swap_on_zram $((1024 * mib)) || skip "/dev/zram0 is missing, in use or refused"
e2e_make_cgroup $((512 * mib)) $((1024 * mib))
cg=$E2E_CGROUP
[ -n "$cg" ] || skip "no memory cgroup can be made here"

# Runs `corvane /O 50` in the cgroup with a terminal for its standard error; prints its
# wall time in seconds, then its account line.
optimize() {
  local start end out="$E2E_TMP/corvane.log"
  start=$EPOCHREALTIME
  swap_run_on_terminal "$cg" "$out" "$corvane" /O 50
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.6f\n", b - a}'
  swap_account_line "$out" || echo "corvane: no account"
}

touch_s=$(e2e_in_cgroup "$cg" "$bench/first_touch" $pass_mib "$rounds")
empty_s=$(for _ in $(seq "$rounds"); do optimize | head -n1; done | sort -g | head -n1)

# The holder takes what the cgroup has, less the few MiB Corvane needs to start beside it.
filler_mib=${FILLER_MIB:-480}
results="$E2E_TMP/pushing"
: >"$results"
for _ in $(seq "$rounds"); do
  log="$E2E_TMP/holder.log"
  : >"$log"
  e2e_in_cgroup "$cg" "$bench/anon_holder" "$filler_mib" >"$log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  e2e_wait_for 60 grep -q '^checksum ' "$log" || e2e_fail "the holder did not fill its memory"
  read -r held_before ram_before < <(swap_zram_usage)
  swap_before=$(swap_of_process "$pid")
  run=$(optimize)
  read -r held_after ram_after < <(swap_zram_usage)
  swap_after=$(swap_of_process "$pid")
  echo "$(head -n1 <<<"$run") $(((ram_after - ram_before) / 1024)) $(((held_after - held_before) / 1024))" \
    "$((swap_after - swap_before)) $(tail -n1 <<<"$run")" >>"$results"
  kill "$pid"
  wait "$pid" 2>/dev/null
  E2E_PIDS=()
done
[ "$(e2e_oom_kills "$cg")" = 0 ] || echo "zram pass: the OOM killer ran in the cgroup; the figures are not sound"

read -r push_s ram_kib held_kib pushed_kib account < <(sort -g "$results" | head -n1)
# calc <awk expression>: its value, for the figures below.
calc() { awk "BEGIN {print $1}"; }
echo "zram pass of $pass_mib MiB in a 512 MiB cgroup, holder of $filler_mib MiB, best of $rounds"
printf '  first touch of %d MiB        %8.3f s\n' $pass_mib "$touch_s"
printf '  corvane /O 50, empty cgroup  %8.3f s\n' "$empty_s"
printf '  corvane /O 50, pushing       %8.3f s   ratio %.2f to first touch, %.2f to the empty cgroup\n' \
  "$push_s" "$(calc "$push_s / $touch_s")" "$(calc "$push_s / $empty_s")"
printf '  pushed out of the holder     %8.1f MiB (its VmSwap)\n' "$(calc "$pushed_kib / 1024")"
printf '  RAM zram took for the pass   %8.1f MiB for %.1f MiB of pages it took in (%.2f)\n' \
  "$(calc "$ram_kib / 1024")" "$(calc "$held_kib / 1024")" "$(calc "($held_kib > 0) ? $ram_kib / $held_kib : 0")"
echo "  $account"
