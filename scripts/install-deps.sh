#!/usr/bin/env bash
# Installs what Corvane needs on Debian 12 and is missing; nothing else.
#   install-deps.sh run    what building and running needs
#   install-deps.sh test   that, plus what the test suite needs
set -euo pipefail

run_packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev fonts-liberation)
test_packages=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  xvfb openbox trayer xdotool x11-utils imagemagick xclip dbus python3-dbusmock)

packages=("${run_packages[@]}")
[ "${1:-run}" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
