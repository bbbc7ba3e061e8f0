#!/usr/bin/env bash
# The safety reserve counts only swap that the memory being freed may go to. A 512 MiB
# memory cgroup that may not swap holds two idle programs of 300 and 100 MiB, on a host
# with a swap file switched on: under cgroup v1 its memory.swappiness is 0 while its
# memsw limit leaves 1 GiB for swap all the same, under v2 its memory.swap.max is 0.
# `corvane /O 90` inside it cannot reach its target without swap: the pass stops at the
# safety reserve, writes its account, exits 0, and the OOM killer kills nothing (a
# reserve that counted the swap file got Corvane itself killed). Needs root to switch
# swap on, and skips without it.
#
# $1 is the corvane binary; the holder is built next to the tests.
set -u
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/swap.sh"
corvane=$(realpath "$1")
swap_test_start "$1"

mib=$((1024 * 1024))
swap_on_file $((1024 * mib)) || e2e_skip "no swap file could be switched on here"
e2e_make_cgroup $((512 * mib)) $((1024 * mib))
cg=$E2E_CGROUP
[ -n "$cg" ] || e2e_skip "no memory cgroup can be made here (needs a memory controller)"
if [ -f "$cg/memory.swappiness" ]; then
  echo 0 >"$cg/memory.swappiness" || e2e_fail "memory.swappiness could not be set to 0"
  echo "v1 cgroup, memory.swappiness 0, memsw limit $(cat "$cg/memory.memsw.limit_in_bytes" 2>/dev/null || echo none)"
else
  echo 0 >"$cg/memory.swap.max" || e2e_fail "memory.swap.max could not be set to 0"
  echo "v2 cgroup, memory.swap.max 0"
fi

holder_pids=()
for held in 300 100; do
  log="$E2E_TMP/holder-$held.log"
  e2e_in_cgroup "$cg" "$HOLDER" $held >"$log" 2>&1 &
  holder_pids+=($!)
  E2E_PIDS+=($!)
  e2e_wait_for 60 grep -q '^checksum ' "$log" || e2e_fail "the $held MiB holder did not fill its memory"
done

out="$E2E_TMP/corvane.log"
swap_run_on_terminal "$cg" "$out" "$corvane" /O 90
rc=$?
kills=$(e2e_oom_kills "$cg")
line=$(swap_account_line "$out")
echo "exit $rc, oom kills $kills, holders' VmSwap $(swap_of_process "${holder_pids[0]}") and" \
  "$(swap_of_process "${holder_pids[1]}") KiB"
echo "$line"

[ "$rc" -eq 0 ] || e2e_fail "corvane /O 90 exited $rc: $(cat "$out")"
[ "$kills" = 0 ] || e2e_fail "the OOM killer killed $kills process(es) in the cgroup"
for pid in "${holder_pids[@]}"; do
  kill -0 "$pid" 2>/dev/null || e2e_fail "a holder is gone"
done
[[ $line == "corvane: Optimization stopped at the safety reserve after "*" It ended because "* ]] ||
  e2e_fail "no account of a pass stopped at the safety reserve: $(cat "$out")"
echo PASS
