#!/usr/bin/env bash
# A maximal run inside a small memory cgroup ends by a refused growth, not by the
# OOM killer: the cgroup's OOM kill count stays 0 and the run exits 0.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

limit=$((256 * 1024 * 1024))
e2e_make_cgroup $limit
cg=$E2E_CGROUP
[ -n "$cg" ] || e2e_skip "no memory cgroup can be made here (needs root and a memory controller)"
(
  unset DISPLAY WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=offscreen
  e2e_in_cgroup "$cg" timeout 120 "$corvane" /O
)
rc=$?
kills=$(e2e_oom_kills "$cg")
peak=$(e2e_peak_usage "$cg")
echo "exit $rc, oom kills $kills, peak usage $peak of $limit"
[ $rc -eq 0 ] || e2e_fail "maximal run exited $rc"
[ "$kills" = 0 ] || e2e_fail "the OOM killer killed $kills process(es)"
[ "$peak" -gt $((64 * 1024 * 1024)) ] || e2e_fail "the balloon never grew (peak $peak)"
echo "PASS"
