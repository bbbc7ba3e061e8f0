#!/usr/bin/env bash
# Builds Corvane's Debian package into build-package/ and checks it with lintian.
# A release build with Debian's own hardening flags, installed under /usr; the
# package's dependencies come from the libraries the program links (dpkg-shlibdeps).
# Prints a short summary and the package's path last; everything the build, CPack and
# lintian said is kept in build-package/package.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
dir=build-package
mkdir -p "$dir"
log=$dir/package.log
: >"$log"
fail() {
  echo "package.sh: $1; the last lines of $log:" >&2
  tail -n 20 "$log" >&2
  exit 1
}
# Debian's compiler and linker flags (stack protector, fortified functions, full RELRO,
# immediate binding); CMake reads them from the environment when it first configures.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CXXFLAGS $CPPFLAGS"
echo "Building a release build in $dir/ ..."
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCORVANE_BUILD_TESTS=OFF >>"$log" 2>&1 || fail "configuring failed"
cmake --build "$dir" -j2 >>"$log" 2>&1 || fail "the build failed"
rm -f "$dir"/corvane_*.deb
(cd "$dir" && cpack -G DEB) >>"$log" 2>&1 || fail "CPack failed"
deb=$(ls "$dir"/corvane_*.deb)
# Every tag lintian still reports is explained in docs/DEVELOPING.md ("Debian package").
# Its tags go to a file of their own, so the summary counts them; its explanations and
# its remark on running as root go to the log.
tags=$dir/lintian.tags
status=0
lintian --info --display-info --fail-on error,warning "$deb" >"$tags" 2>>"$log" || status=$?
cat "$tags" >>"$log"
count() { grep -c "^$1: " "$tags" || true; }
echo "lintian: $(count E) errors, $(count W) warnings, $(count I) notes$( [ -s "$tags" ] && echo ":")"
grep -E '^[EWI]: ' "$tags" | sed 's/^/  /' || true
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
echo "Full log: $log"
echo "$deb"
