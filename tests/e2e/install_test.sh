#!/usr/bin/env bash
# The installation: staged under a temporary root it holds the program, its help, the
# desktop entry, the icons, the manual and the metainfo, each valid; the desktop entry
# starts Corvane in its settings folder; the .deb made from the same build holds the
# same files and names what it needs.
# With CORVANE_TEST_DPKG=1, as root, the package is also installed on this machine,
# run and removed again.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(dirname "$(dirname "$corvane")")
[ -f "$build/CMakeCache.txt" ] || e2e_fail "no build tree above $corvane"
id=$(sed -n 's/^CORVANE_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[ -n "$id" ] || e2e_fail "no CORVANE_APP_ID in $build/CMakeCache.txt"

sizes=(16 22 24 32 48 64 128)
expected_files() {
  {
    echo usr/bin/corvane
    echo usr/share/applications/$id.desktop
    echo usr/share/corvane/CORVANE.HLP
    echo usr/share/doc/corvane/changelog.gz
    echo usr/share/doc/corvane/copyright
    for size in "${sizes[@]}"; do echo usr/share/icons/hicolor/${size}x$size/apps/$id.png; done
    echo usr/share/icons/hicolor/scalable/apps/$id.svg
    echo usr/share/man/man1/corvane.1.gz
    echo usr/share/metainfo/$id.metainfo.xml
  } | sort
}

stage=$E2E_TMP/stage
echo "staged installation"
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$E2E_TMP/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(cat "$E2E_TMP/install.log")"
installed=$(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)
[ "$installed" = "$(expected_files)" ] ||
  e2e_fail "installed files differ from the expected ones:
$(diff <(expected_files) <(echo "$installed"))"

[ -x "$stage/usr/bin/corvane" ] || e2e_fail "usr/bin/corvane is not executable"
cmp -s "$source_dir/help/CORVANE.HLP" "$stage/usr/share/corvane/CORVANE.HLP" ||
  e2e_fail "the installed help differs from help/CORVANE.HLP"

# Width and height from a PNG's header: the signature, then the IHDR chunk.
png_size() {
  local bytes
  bytes=($(od -An -tu1 -N24 "$1"))
  [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return 1
  echo "$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))x$((
    (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))"
}
for size in "${sizes[@]}"; do
  png=$stage/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  got=$(png_size "$png") || e2e_fail "$png is not a PNG"
  [ "$got" = "${size}x$size" ] || e2e_fail "$png is $got, not ${size}x$size"
done

echo "the changelog names this version"
zcat "$stage/usr/share/doc/corvane/changelog.gz" >"$E2E_TMP/changelog" ||
  e2e_fail "changelog.gz is not a gzip file"
logged=$(dpkg-parsechangelog -l "$E2E_TMP/changelog" -S Version 2>&1) ||
  e2e_fail "the changelog cannot be read: $logged"
version=$(sed -n 's/^project(Corvane VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$logged" = "$version" ] || e2e_fail "the changelog's newest entry is $logged, not $version"

echo "the manual"
man_page=$stage/usr/share/man/man1/corvane.1.gz
gzip -t "$man_page" || e2e_fail "corvane.1.gz is not a gzip file"
# groff's warnings are what man and lintian would show as broken formatting.
warnings=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1)
[ -z "$warnings" ] || e2e_fail "groff warns about corvane.1: $warnings"
text=$(zcat "$man_page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=200n -P-cbou 2>/dev/null)
for topic in "SYNOPSIS" "corvane /O [percent] [/F]" "/o" "/f" "--help" "-h" "--version" "-V" "Esc" \
  "SIGTERM" "SIGHUP" "SIGINT" "EXIT STATUS" "corvane.ini" "system.ini" "CORVANE_WINDIR" \
  "XDG_CONFIG_HOME" "~/.config/corvane" "CORVANE.HLP" "/share/corvane/CORVANE.HLP"; do
  grep -qF -- "$topic" <<<"$text" || e2e_fail "the manual does not mention $topic"
done
grep -qE '^ +1 +A start without /O that finds no usable display' <<<"$text" ||
  e2e_fail "the manual gives no exit status 1 for a start without a display"

missing_validators=()
echo "desktop entry and metainfo validators"
desktop=$stage/usr/share/applications/$id.desktop
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || e2e_fail "desktop-file-validate: $out"
  [ -z "$out" ] || e2e_fail "desktop-file-validate has remarks: $out"
else
  missing_validators+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  metainfo=$stage/usr/share/metainfo/$id.metainfo.xml
  out=$(appstreamcli validate --no-net --strict --no-color "$metainfo" 2>&1) ||
    e2e_fail "appstreamcli validate: $out"
  # The tree check also looks for the desktop entry that the metainfo launches.
  out=$(appstreamcli validate-tree --no-net --strict --no-color "$stage" 2>&1) ||
    e2e_fail "appstreamcli validate-tree: $out"
else
  missing_validators+=(appstreamcli)
fi

grep -qx "Icon=$id" "$desktop" || e2e_fail "the desktop entry's icon is not $id"
grep -qF "<release version=\"$version\"" "$stage/usr/share/metainfo/$id.metainfo.xml" ||
  e2e_fail "the metainfo names no release $version"

echo "the licence, GPL-3.0-or-later, in the copyright file, the metainfo and LICENSE"
copyright=$stage/usr/share/doc/corvane/copyright
[ "$(head -n1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  e2e_fail "the copyright file is not in Debian's machine-readable format"
# The paragraph for all files names the licence; a paragraph of its own gives its text.
files_licence=$(awk '/^Files: \*$/ { files = 1 } files && /^$/ { exit } files && /^License:/' "$copyright")
[ "$files_licence" = "License: GPL-3.0-or-later" ] ||
  e2e_fail "the copyright file's Files: * paragraph names '$files_licence', not GPL-3.0-or-later"
[ "$(grep -c '^License: GPL-3.0-or-later$' "$copyright")" = 2 ] ||
  e2e_fail "the copyright file gives no stand-alone GPL-3.0-or-later paragraph"
grep -qF /usr/share/common-licenses/GPL-3 "$copyright" ||
  e2e_fail "the copyright file does not point to /usr/share/common-licenses/GPL-3"
grep -qE '^Copyright: [0-9]{4} .' "$copyright" || e2e_fail "the copyright file names no year and holder"
! grep -qE '@[A-Z_]+@|PLACEHOLDER' "$copyright" || e2e_fail "the copyright file holds unfilled text"
metainfo=$stage/usr/share/metainfo/$id.metainfo.xml
grep -qF "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
  e2e_fail "the metainfo's project_license is not GPL-3.0-or-later"
grep -qF "<metadata_license>CC0-1.0</metadata_license>" "$metainfo" ||
  e2e_fail "the metainfo's metadata_license is not CC0-1.0"
if [ -f /usr/share/common-licenses/GPL-3 ]; then
  cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-3 ||
    e2e_fail "LICENSE is not the text of the GPL version 3"
fi

echo "started from the desktop entry, Corvane keeps its settings in its configuration folder"
command -v gio >/dev/null || e2e_fail "gio is not installed (libglib2.0-bin)"
e2e_start_x
window_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
# XDG_CONFIG_HOME, then where corvane.ini must end up (~ stands for the home folder).
# The last one holds what a shell or the desktop entry's quoting could take apart.
cases=(
  "<unset>|~/.config/corvane"
  "|~/.config/corvane"
  "relative/config|~/.config/corvane"
  "$E2E_TMP/config dir|$E2E_TMP/config dir/corvane"
  "$E2E_TMP/it's \$HOME \"q\" \\;\`|$E2E_TMP/it's \$HOME \"q\" \\;\`/corvane"
)
n=0
for case in "${cases[@]}"; do
  n=$((n + 1))
  xdg=${case%%|*}
  home=$E2E_TMP/home$n
  want=${case#*|}
  want=${want/#\~/$home}
  elsewhere=$E2E_TMP/elsewhere$n
  mkdir -p "$home" "$elsewhere"
  echo "XDG_CONFIG_HOME=$xdg"
  if [ "$xdg" = "<unset>" ]; then
    (cd "$elsewhere" && env -u XDG_CONFIG_HOME HOME="$home" PATH="$stage/usr/bin:$PATH" \
      gio launch "$desktop") >"$E2E_TMP/launch$n.log" 2>&1
  else
    (cd "$elsewhere" && env XDG_CONFIG_HOME="$xdg" HOME="$home" PATH="$stage/usr/bin:$PATH" \
      gio launch "$desktop") >"$E2E_TMP/launch$n.log" 2>&1
  fi || e2e_fail "gio launch failed: $(cat "$E2E_TMP/launch$n.log")"
  e2e_wait_for 20 xdotool search --onlyvisible --name "^Corvane v" ||
    e2e_fail "$xdg: no window"
  wid=$(xdotool search --onlyvisible --name "^Corvane v" | head -n1)
  pid=$(xdotool getwindowpid "$wid")
  E2E_PIDS+=("$pid")
  [ "$(readlink "/proc/$pid/exe")" = "$stage/usr/bin/corvane" ] ||
    e2e_fail "$xdg: the window is not the staged program's"
  [ "$(readlink "/proc/$pid/cwd")" = "$want" ] ||
    e2e_fail "$xdg: started in $(readlink "/proc/$pid/cwd"), not in $want"
  # Docks match the window to the entry by its class, as the command is a shell.
  xprop -id "$wid" WM_CLASS | grep -qF "\"$window_class\"" ||
    e2e_fail "$xdg: WM_CLASS $(xprop -id "$wid" WM_CLASS) lacks $window_class"
  kill -TERM "$pid"
  e2e_wait_for 10 bash -c "! kill -0 $pid" || e2e_fail "$xdg: still running after SIGTERM"
  [ -f "$want/corvane.ini" ] || e2e_fail "$xdg: no settings in $want"
  [ "$(stat -c %a "$want")" = 700 ] || e2e_fail "$xdg: $want is not private"
  [ ! -e "$home/corvane.ini" ] || e2e_fail "$xdg: settings in the home folder"
  [ -z "$(ls -A "$elsewhere")" ] || e2e_fail "$xdg: files in the launching folder"
done

echo "a start from a shell keeps its settings in the current directory"
work=$E2E_TMP/shell-start
home=$E2E_TMP/home-shell
mkdir -p "$work" "$home"
(cd "$work" && env -u XDG_CONFIG_HOME HOME="$home" "$stage/usr/bin/corvane") \
  >"$E2E_TMP/shell.log" 2>&1 &
pid=$!
e2e_wait_for 20 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "shell start: no window"
kill -TERM "$pid"
e2e_expect_end "$pid" 10 "shell start"
[ -f "$work/corvane.ini" ] || e2e_fail "shell start: no settings in the current directory"
[ ! -e "$home/.config/corvane/corvane.ini" ] || e2e_fail "shell start: settings in ~/.config/corvane"

echo "the Debian package"
pkg=$E2E_TMP/pkg
cpack -G DEB -B "$pkg" --config "$build/CPackConfig.cmake" >"$E2E_TMP/cpack.log" 2>&1 ||
  e2e_fail "cpack failed: $(cat "$E2E_TMP/cpack.log")"
debs=("$pkg"/corvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || e2e_fail "cpack made no single .deb: $(ls "$pkg")"
deb=${debs[0]}
contents=$(dpkg-deb --contents "$deb") || e2e_fail "dpkg-deb --contents failed"
files=$(awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' <<<"$contents" | sort)
[ "$files" = "$(expected_files)" ] ||
  e2e_fail "the package's files differ from the expected ones:
$(diff <(expected_files) <(echo "$files"))"
while read -r mode owner _ _ _ path; do
  [ "$owner" = root/root ] || e2e_fail "$path belongs to $owner"
  case $mode in
    d*) [ "$mode" = drwxr-xr-x ] || e2e_fail "folder $path is $mode" ;;
    *) want_mode=-rw-r--r--
       [ "$path" = ./usr/bin/corvane ] && want_mode=-rwxr-xr-x
       [ "$mode" = "$want_mode" ] || e2e_fail "$path is $mode, not $want_mode" ;;
  esac
done <<<"$contents"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = corvane ] || e2e_fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || e2e_fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  e2e_fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || e2e_fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || e2e_fail "Priority: $(field Priority)"
grep -qE '^.+ <[^ ]+@[^ ]+>$' <<<"$(field Maintainer)" || e2e_fail "Maintainer: $(field Maintainer)"
description=$(field Description)
synopsis=$(head -n1 <<<"$description")
# Not CPack's stand-in, and short enough for package lists (under 80 characters).
[ -n "$synopsis" ] && [ ${#synopsis} -lt 80 ] && [[ $synopsis != *"built using CMake"* ]] ||
  e2e_fail "Description: $synopsis"
[ "$(wc -l <<<"$description")" -gt 3 ] || e2e_fail "no long description: $description"
[ "$(sed -n '2s/^ //p' <<<"$description")" != "$synopsis" ] ||
  e2e_fail "the long description repeats the summary: $description"
# The run-time libraries come from the program's own links, not from a list kept by hand.
depends=$(field Depends)
depends_names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for library in libc6 libstdc++6 libqt6widgets6 libqt6dbus6 libxcb1; do
  grep -qFx "$library" <<<"$depends_names" || e2e_fail "Depends lacks $library: $depends"
done
# The layout's font is a dependency of its own, beside the linked libraries.
grep -qFx fonts-liberation <<<"$depends_names" || e2e_fail "Depends lacks fonts-liberation: $depends"
# The single-instance socket needs no QtNetwork, whose libraries cost memory at every start.
! grep -qFx libqt6network6 <<<"$depends_names" || e2e_fail "Depends has libqt6network6: $depends"
[ "$(field Recommends)" = qt6-wayland ] || e2e_fail "Recommends: $(field Recommends)"
dpkg-deb -I "$deb" >/dev/null || e2e_fail "dpkg-deb -I cannot read the control file"

if [ "${CORVANE_TEST_DPKG:-0}" = 1 ]; then
  echo "the package installed on this machine, run and removed"
  [ "$(id -u)" -eq 0 ] || e2e_fail "CORVANE_TEST_DPKG=1 needs root"
  if dpkg-query -W -f='${Status}' corvane 2>/dev/null | grep -q "install ok installed"; then
    e2e_fail "corvane is already installed here; the test leaves it alone"
  fi
  dpkg -i "$deb" >"$E2E_TMP/dpkg.log" 2>&1
  installed_rc=$?
  problems=()
  if [ $installed_rc -eq 0 ]; then
    (cd "$E2E_TMP" && timeout 120 /usr/bin/corvane /O 1) || problems+=("corvane /O 1 exited $?")
    [ "$(man -w corvane 2>&1)" = /usr/share/man/man1/corvane.1.gz ] ||
      problems+=("man finds $(man -w corvane 2>&1)")
  fi
  # Removed whatever happened, half-installed included: the machine is left as it was.
  dpkg -r corvane >>"$E2E_TMP/dpkg.log" 2>&1 || e2e_fail "dpkg -r failed: $(cat "$E2E_TMP/dpkg.log")"
  [ $installed_rc -eq 0 ] || e2e_fail "dpkg -i failed: $(cat "$E2E_TMP/dpkg.log")"
  [ ${#problems[@]} -eq 0 ] || e2e_fail "the installed package: ${problems[*]}"
  for path in $(expected_files); do
    [ ! -e "/$path" ] || e2e_fail "/$path is left after dpkg -r"
  done
fi

if [ ${#missing_validators[@]} -gt 0 ]; then
  e2e_skip "everything else passed; not installed: ${missing_validators[*]}"
fi
echo "PASS"
