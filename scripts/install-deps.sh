#!/usr/bin/env bash
# Installs what Corvane needs on Debian 12 and is missing; nothing else.
#   install-deps.sh run      what building and running needs
#   install-deps.sh package  that, plus what building and checking the .deb needs
#   install-deps.sh test     all of that, plus what the test suite needs
set -euo pipefail

# librsvg2-bin renders the menu icons from their SVG at build time; qt6-wayland is Qt's
# Wayland platform, for desktops without XWayland.
run_packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev libfontconfig-dev fonts-liberation librsvg2-bin
  qt6-wayland)
# dpkg-dev finds the package's dependencies from its libraries (dpkg-shlibdeps), which
# CPack does with the help of file.
package_packages=(dpkg-dev file lintian)
# desktop-file-utils and appstream validate the installed desktop entry and metainfo;
# gio (libglib2.0-bin) starts the desktop entry the way a desktop menu does. weston (a
# headless Wayland compositor) and xwayland run the Wayland test. at-spi2-core and
# python3-pyatspi read the window as a screen reader does; qt6-base-private-dev lets
# widget tests switch accessibility on.
test_packages=(libgtest-dev libgmock-dev googletest clang libclang-rt-14-dev
  xvfb openbox trayer xdotool x11-utils imagemagick xclip dbus python3-dbusmock
  desktop-file-utils appstream libglib2.0-bin groff-base weston xwayland
  at-spi2-core python3-pyatspi qt6-base-private-dev)

packages=("${run_packages[@]}")
case "${1:-run}" in
  package) packages+=("${package_packages[@]}") ;;
  test) packages+=("${package_packages[@]}" "${test_packages[@]}") ;;
esac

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
