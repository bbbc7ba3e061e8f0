#!/usr/bin/env bash
# The balloon's purpose, with real swap: an idle program holding 300 MiB of private
# memory and `corvane /O 90` share a 512 MiB memory cgroup with room for swap. The pass
# pushes the idle program's pages out: its VmSwap grows, its data reads back intact,
# nothing is OOM-killed, Corvane exits 0, and the account it writes to a terminal says
# that free memory grew by what it says it freed. It names the idle program among those
# that gave up the most, as text: its name holds markup, a C1 control and a
# right-to-left override. Two programs named `quitter` run outside the cgroup, and one
# of them ends during the pass: they gave nothing to it and are not named. Runs once on
# a zram device (swap in
# compressed RAM) and once on a swap file, whichever of them the machine allows; needs
# root to switch swap on, and skips without it.
#
# $1 is the corvane binary; the holder is built next to the tests.
set -u
here=$(dirname "$0")
source "$here/lib.sh"
source "$here/swap.sh"
corvane=$(realpath "$1")
swap_test_start "$1"

mib=$((1024 * 1024))
limit=$((512 * mib))
held_mib=300

# The idle program's name as its processes show it: markup, U+009B and U+202E.
holder_name=$'<b>hold\xc2\x9bx\xe2\x80\xaey'
holder_shown='<b>hold?x?y'
quitter_mib=40

# Prints the value of the last "checksum" line of file $1.
last_checksum() { awk '$1 == "checksum" {sum = $2} END {print sum}' "$1"; }
checksums_at_least() { [ "$(grep -c '^checksum ' "$1")" -ge "$2" ]; }
# Whether $1 is within 8 or 5 % of $2, whichever is more: Corvane's own pages leave
# the device as it ends, after its account was written.
# The account's figure $1 is close to the device's $2, read after Corvane ended: 5 % or
# 8 MiB either way, and up to a tenth more in the account, whose count still held the
# pages of Corvane's own that went to the device and left it at its end (more of them
# in a sanitizer build).
close_to() {
  local slack=$(($2 / 20 > 8 ? $2 / 20 : 8)) own=$(($2 / 10 > 8 ? $2 / 10 : 8))
  [ "$1" -ge $(($2 - slack)) ] && [ "$1" -le $(($2 + own)) ]
}

# One run of the scenario on the swap that is on now; $1 names it.
scenario() {
  local kind=$1 cg log pid first swap_before swap_after grown_mib out rc line held ram q quitters=() corvane_pid
  e2e_make_cgroup $limit $((1024 * mib))
  cg=$E2E_CGROUP
  [ -n "$cg" ] || e2e_skip "no memory cgroup can be made here"

  log="$E2E_TMP/holder-$kind.log"
  e2e_in_cgroup "$cg" bash -c 'exec -a "$0" "$@"' "$holder_name" "$HOLDER" $held_mib >"$log" 2>&1 &
  pid=$!
  E2E_PIDS+=("$pid")
  for q in 1 2; do
    bash -c 'exec -a "$0" "$@"' quitter "$HOLDER" $quitter_mib >"$E2E_TMP/quitter-$kind-$q.log" 2>&1 &
    quitters+=($!)
    E2E_PIDS+=($!)
  done
  e2e_wait_for 60 grep -q '^checksum ' "$log" || e2e_fail "$kind: the holder did not fill its memory"
  for q in 1 2; do
    e2e_wait_for 60 grep -q '^checksum ' "$E2E_TMP/quitter-$kind-$q.log" || e2e_fail "$kind: quitter $q did not start"
  done
  first=$(last_checksum "$log")
  swap_before=$(swap_of_process "$pid")

  out="$E2E_TMP/corvane-$kind.log"
  swap_run_on_terminal "$cg" "$out" "$corvane" /O 90 &
  local run=$!
  # The first quitter ends once the balloon has grown: between the scans before and
  # after the pass.
  local deadline=$((SECONDS + 60)) during=
  while [ $SECONDS -lt $deadline ] && kill -0 "$run" 2>/dev/null; do
    corvane_pid=$(balloon_holder "$cg")
    if [ -n "$corvane_pid" ]; then
      kill "${quitters[0]}"
      during=yes
      break
    fi
    sleep 0.02
  done
  wait "$run"
  rc=$?
  [ -n "$during" ] || e2e_fail "$kind: the pass ended before a quitter could end during it"
  wait "${quitters[0]}" 2>/dev/null
  swap_after=$(swap_of_process "$pid")
  grown_mib=$(((swap_after - swap_before) / 1024))
  line=$(swap_account_line "$out")
  echo "$kind: exit $rc; holder's VmSwap $swap_before KiB before, $swap_after KiB after (+$grown_mib MiB)"
  echo "$kind: $line"
  if [ -n "$SWAP_ZRAM" ]; then
    read -r held ram < <(swap_zram_usage)
    echo "$kind: the device holds $((held / mib)) MiB in $((ram / mib)) MiB of RAM"
  fi

  [ "$rc" -eq 0 ] || e2e_fail "$kind: corvane /O 90 exited $rc: $(cat "$out")"
  kill -0 "$pid" 2>/dev/null || e2e_fail "$kind: the holder is gone"
  [ "$(e2e_oom_kills "$cg")" = 0 ] || e2e_fail "$kind: the OOM killer ran in the cgroup"

  # The balloon cannot reach 90 % of the cgroup's memory (461 MiB) while the holder
  # keeps more than the other 51 MiB resident, so at least 249 of the holder's 300 MiB
  # must go to swap; runs here moved 264. The bound leaves 49 MiB to the kernel, which
  # may push some of Corvane's own pages or the balloon's instead, and still fails a
  # balloon that stopped at three quarters of its size.
  [ "$grown_mib" -ge 200 ] || e2e_fail "$kind: the holder's swap grew by only $grown_mib MiB"

  local in_ram=" Compressed swap now holds ([0-9]+) Mb in ([0-9]+) Mb of RAM( \\(([0-9]+) Mb more than before\\))?(, from the host's memory)?\\."
  local re='Freed ([0-9]+) Mb\. Freed ([0-9]+) Mb of physical memory \(free ([0-9]+) Mb before, ([0-9]+) Mb after\); ([0-9]+) Mb moved to swap, ([0-9]+) Mb of cache dropped\.('"$in_ram"')? It ended because ([a-z ]+)\.'
  [[ $line =~ $re ]] || e2e_fail "$kind: no account on the terminal: $(cat "$out")"
  local freed=${BASH_REMATCH[1]} freed_again=${BASH_REMATCH[2]} before=${BASH_REMATCH[3]}
  local after=${BASH_REMATCH[4]} moved=${BASH_REMATCH[5]} holds=${BASH_REMATCH[8]:-0}
  local takes=${BASH_REMATCH[9]:-0} taken=${BASH_REMATCH[11]:-0} host=${BASH_REMATCH[12]}
  # Swap kept in RAM is told apart: zram's pages stay in RAM, a file's do not. What it
  # holds in how much RAM is the device's own count, and that RAM is the host's, not
  # the cgroup's whose figures the account gives.
  if [ "$kind" = zram ]; then
    [ "$taken" -gt 0 ] || e2e_fail "$kind: the account names no RAM taken by swap: $line"
    [ -n "$host" ] || e2e_fail "$kind: the swap's RAM is not said to be the host's: $line"
    close_to "$holds" $((held / mib)) || e2e_fail "$kind: the account says the swap holds $holds Mb, the device $((held / mib)) MiB"
    close_to "$takes" $((ram / mib)) || e2e_fail "$kind: the account says the swap takes $takes Mb, the device $((ram / mib)) MiB"
  else
    [ "$taken" = 0 ] || e2e_fail "$kind: a swap file counted as RAM: $line"
  fi
  [ "$freed" = "$freed_again" ] || e2e_fail "$kind: the headline says $freed Mb, the account $freed_again Mb"
  [ "$after" -gt "$before" ] || e2e_fail "$kind: free memory did not grow ($before Mb before, $after Mb after)"
  # Each figure is rounded down to whole Mb on its own, so the difference may be 1 more.
  local diff=$((after - before - freed))
  [ "$diff" -ge -1 ] && [ "$diff" -le 1 ] ||
    e2e_fail "$kind: freed $freed Mb, but free memory went from $before Mb to $after Mb"
  # The cgroup's swap holds at least what the holder lost to it.
  [ "$moved" -ge $((grown_mib - 1)) ] ||
    e2e_fail "$kind: the account moved $moved Mb to swap, the holder alone $grown_mib MiB"

  # Who gave up memory: the idle program, by about what went to swap, its name as
  # text; never a quitter, and no control character reaches the terminal.
  local named
  named=$(sed -n 's/.* Gave up the most: \(.*\)\.$/\1/p' <<<"$line")
  [ -n "$named" ] || e2e_fail "$kind: the account names nobody: $line"
  echo "$kind: gave up the most: $named"
  [[ $named != *quitter* ]] || e2e_fail "$kind: a quitter outside the cgroup was named: $named"
  local entry gave=
  while IFS= read -r entry; do
    [[ $entry == "$holder_shown "*" Mb" ]] && gave=${entry#"$holder_shown "} && gave=${gave% Mb}
  done < <(sed 's/, /\n/g' <<<"$named")
  [ -n "$gave" ] || e2e_fail "$kind: the holder is not named as $holder_shown: $named"
  # Its swap's growth, give or take a twentieth: a sanitizer build's holder holds more
  # than the memory it fills.
  [ "$gave" -ge $((grown_mib - 2)) ] && [ "$gave" -le $((grown_mib + grown_mib / 20 + 2)) ] ||
    e2e_fail "$kind: the holder gave up $gave Mb by the account, its swap grew by $grown_mib MiB"
  local raw
  for raw in $'\x9b' $'\xe2\x80\xae' $'\x1b'; do
    ! LC_ALL=C grep -qF "$raw" "$out" || e2e_fail "$kind: a control character reached the terminal: $(od -c "$out" | head -20)"
  done
  kill "${quitters[1]}"
  wait "${quitters[1]}" 2>/dev/null

  # Every page back from swap, each where it was.
  kill -USR1 "$pid"
  e2e_wait_for 120 checksums_at_least "$log" 2 || e2e_fail "$kind: the holder did not read its memory back"
  [ "$(last_checksum "$log")" = "$first" ] ||
    e2e_fail "$kind: the holder's data changed: checksum $first before, $(last_checksum "$log") after"
  kill "$pid"
  wait "$pid"
  E2E_PIDS=()
  e2e_cleanup_cgroups
  E2E_CGROUPS=()
}

# The pid of Corvane in cgroup $1 once its balloon holds 64 MiB or more; nothing before.
balloon_holder() {
  local p rss
  while read -r p; do
    [ "$(cat "/proc/$p/comm" 2>/dev/null)" = corvane ] || continue
    rss=$(awk '$1 == "VmRSS:" {print $2}' "/proc/$p/status" 2>/dev/null)
    [ "${rss:-0}" -ge $((64 * 1024)) ] && echo "$p"
  done <"$1/cgroup.procs"
}

kinds=0
# Runs the scenario on swap of kind $1, switched on by $2; $3 says why it could not be.
on_swap() {
  if "$2" $((1024 * mib)); then
    scenario "$1"
    swap_off || e2e_fail "the $1 swap could not be switched off"
    kinds=$((kinds + 1))
  else
    echo "$1: $3; not run"
  fi
}
on_swap zram swap_on_zram "/dev/zram0 is missing, in use or refused"
on_swap file swap_on_file "the file system or the container refused it"
[ "$kinds" -gt 0 ] || e2e_skip "no swap could be switched on here"
echo PASS
