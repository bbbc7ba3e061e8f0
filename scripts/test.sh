#!/usr/bin/env bash
# Installs what is missing, builds Corvane with its tests and runs the whole suite.
# CORVANE_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
sanitize=${CORVANE_SANITIZE:-OFF}
dir=build-test
[ "$sanitize" = ON ] && dir=build-asan
# The benchmarks are not run here; CI builds them (.ci/run).
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE="$sanitize" \
  -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j2
cd "$dir"
ctest --output-on-failure -j2 --timeout 600
