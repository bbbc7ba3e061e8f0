#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each; every figure is printed next
# to a baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BUILD_BENCH=ON \
  -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j2
for b in build-bench/bench/*_bench; do
  echo "== $(basename "$b")"
  "$b"
done
echo "== zram pass"
bash bench/zram_pass.sh build-bench/src/corvane
echo "== compare (Corvane, xfce4-taskmanager, conky)"
bash bench/compare.sh build-bench/src/corvane
