#!/usr/bin/env bash
# The tray icon on a StatusNotifierItem host (Plasma, GNOME's AppIndicator extension,
# Wayland panels), played by python3-dbusmock's watcher on a private session bus and
# by statusnotifier_host.py: Corvane registers an item titled "Corvane" whose tooltip
# holds the figures, exports its tray menu over com.canonical.dbusmenu with the
# items, states and order of the XEmbed tray's menu, runs a menu item the host sends
# "clicked" to, and restores its window at one Activate (the host's click).
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")
HOST="$(dirname "$0")/statusnotifier_host.py"
WATCHER="$(cd "$(dirname "$0")" && pwd)/statusnotifier_watcher.py"

# Debian's dbusmock lives with the system's python, which an earlier python on PATH may not see.
/usr/bin/python3 -c 'import dbusmock' 2>/dev/null || e2e_skip "python3-dbusmock is not installed"
e2e_start_x
e2e_start_system_bus
export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS
/usr/bin/python3 -m dbusmock --template "$WATCHER" >"$E2E_TMP/watcher.log" 2>&1 &
E2E_PIDS+=($!)
has_watcher() {
  dbus-send --bus="$E2E_BUS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.kde.StatusNotifierWatcher | grep -q "boolean true"
}
e2e_wait_for 20 has_watcher || e2e_fail "the watcher did not appear on the bus"
host() { /usr/bin/python3 "$HOST" "$@" 2>>"$E2E_TMP/host.log"; }

work="$E2E_TMP/work"
mkdir -p "$work"
printf '[general]\nRefresh=250\n' >"$work/corvane.ini"
# Qt's StatusNotifierItem tray leaves a few strings behind at exit, held by blocks of its
# own bus library (suppressed in lsan.supp) and allocated where Qt keeps no frames for
# LeakSanitizer to name: in a sanitizer build leaks are not judged here, the exit is.
(cd "$work" && LSAN_OPTIONS="$LSAN_OPTIONS:detect_leaks=0" exec "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
corvane_pid=$!
E2E_PIDS+=($corvane_pid)
e2e_wait_for 20 xdotool search --onlyvisible --name '^Corvane v' || e2e_fail "the Corvane window did not appear"
window=$(xdotool search --onlyvisible --name '^Corvane v' | head -n1)

registered() { [ -n "$(host items)" ]; }
e2e_wait_for 15 registered || e2e_fail "no item registered with the watcher"
[ "$(host items | wc -l)" = 1 ] || e2e_fail "more than one item: $(host items)"
item=$(host items)

# Title and tooltip, once the first refresh has put the figures in.
has_figures() { host props "$item" | grep -q '^ToolTipTitle=Phys: [0-9]*Mb of [0-9]*Mb'; }
e2e_wait_for 10 has_figures || e2e_fail "no figures in the tooltip: $(host props "$item")"
props=$(host props "$item")
grep -qx 'Title=Corvane' <<<"$props" || e2e_fail "the item's title: $props"
grep -q 'Page: [0-9]*Mb of [0-9]*Mb' <<<"$props" || e2e_fail "no page line in the tooltip: $props"
grep -qx 'Menu=/NO_DBUSMENU' <<<"$props" && e2e_fail "the item exports no menu: $props"

# The tray menu, as the host shows it: labels (mnemonics as "_"), order and states.
menu_of() {
  cat <<MENU
1 System _Shutdown... enabled=1
1 System _Reeboot... enabled=1
1 -
1 _Optimize enabled=1
1 Optimize and _Exit enabled=1
1 _Clear Clipboard enabled=1
1 -
1 R_estore enabled=$1
1 M_inimize enabled=$2
1 -
1 E_xit Corvane enabled=1
MENU
}
menu_is() { [ "$(host menu "$item")" = "$(menu_of "$1" "$2")" ]; }
menu_is 0 1 || e2e_fail "the exported menu of the shown window:
$(host menu "$item")
wanted:
$(menu_of 0 1)"

# A menu item the host sends "clicked" to runs its command: Minimize.
is_iconic() { xprop -id "$window" WM_STATE | grep -q "window state: Iconic"; }
host click "$item" "M_inimize" || e2e_fail "the host could not click Minimize: $(tail -n 3 "$E2E_TMP/host.log")"
e2e_wait_for 10 is_iconic || e2e_fail "Minimize from the exported menu did not minimize the window"
e2e_wait_for 5 menu_is 1 0 || e2e_fail "the exported menu of the minimized window:
$(host menu "$item")"

# One Activate, the host's click, restores the window.
is_viewable() { xwininfo -id "$window" | grep -q "Map State: IsViewable"; }
host activate "$item" || e2e_fail "Activate failed: $(tail -n 3 "$E2E_TMP/host.log")"
e2e_wait_for 10 is_viewable || e2e_fail "one Activate did not bring the window back"
is_iconic && e2e_fail "the window is still iconic after Activate"
e2e_wait_for 5 menu_is 0 1 || e2e_fail "the exported menu after Activate:
$(host menu "$item")"
# On a shown window Activate changes nothing.
host activate "$item"
sleep 0.5
is_viewable || e2e_fail "Activate on the shown window hid it"
menu_is 0 1 || e2e_fail "Activate on the shown window changed the menu: $(host menu "$item")"

# Exit from the exported menu ends Corvane in order.
host click "$item" "E_xit Corvane"
e2e_expect_end "$corvane_pid" 10 "Exit from the exported menu"
[ "$E2E_RC" -eq 0 ] || e2e_fail "Corvane ended with $E2E_RC: $(tail -n 20 "$E2E_TMP/corvane.log")"
grep -q '^Refresh=250' "$work/corvane.ini" || e2e_fail "the settings were not written at the end"
echo PASS
