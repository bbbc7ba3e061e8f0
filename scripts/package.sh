#!/usr/bin/env bash
# Builds Corvane's Debian package into build-package/ and checks it with lintian.
# A release build with Debian's own hardening flags, installed under /usr; the
# package's dependencies come from the libraries the program links (dpkg-shlibdeps).
# Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
dir=build-package
# Debian's compiler and linker flags (stack protector, fortified functions, full RELRO,
# immediate binding); CMake reads them from the environment when it first configures.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j2
rm -f "$dir"/corvane_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/corvane_*.deb)
# Every tag lintian still reports is explained in the README ("Debian package").
lintian --info --display-info --fail-on error,warning "$deb"
echo "$deb"
