#!/usr/bin/env bash
# Corvane as a screen reader finds it: the window read over a private accessibility
# bus (at-spi2-core) with python3-pyatspi, memory figures scripted by a file bound
# over /proc/meminfo in a mount namespace of the program's own.
# - The three gauges are progress bars named for what they show, with their value
#   within 0..100 and their text; a new figure is announced as a value change.
# - The figures are labelled by their captions; each check box is named by its own
#   caption; the slider by its group and what it sets.
# - The About tab's three links are focusable links whose press action opens them.
# - The hidden VCache tab is not offered as a tab.
set -u
source "$(dirname "$0")/lib.sh"
corvane=$(realpath "$1")

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || e2e_skip "at-spi2-core is not installed"
# Debian's pyatspi lives with the system's python, which an earlier python on PATH may not see.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || e2e_skip "python3-pyatspi is not installed"
[ "$(id -u)" = 0 ] || e2e_skip "binding a file over /proc/meminfo needs root"
command -v unshare >/dev/null || e2e_skip "unshare is not installed"
unshare -m true 2>/dev/null || e2e_skip "no mount namespaces here"

e2e_start_x
# A private session bus, and on it the launcher of a private accessibility bus.
e2e_start_system_bus
export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS
unset AT_SPI_BUS_ADDRESS
"$launcher" --launch-immediately >"$E2E_TMP/atspi.log" 2>&1 &
E2E_PIDS+=($!)
has_a11y_bus() {
  dbus-send --bus="$E2E_BUS" --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    grep -q 'string "unix:'
}
e2e_wait_for 10 has_a11y_bus || e2e_fail "no accessibility bus"

# 2 GiB of RAM and 1 GiB of swap, of which $1 MiB and 256 MiB are free; rewritten in
# place, so the bound file follows.
MEMINFO="$E2E_TMP/meminfo"
set_free() {
  printf 'MemTotal: 2097152 kB\nMemFree: %d kB\nMemAvailable: %d kB\nSwapTotal: 1048576 kB\nSwapFree: 262144 kB\n' \
    $(($1 * 1024)) $(($1 * 1024)) >"$MEMINFO"
}
set_free 1024

# The desktop's opener, which the links call, only notes what it was given.
mkdir -p "$E2E_TMP/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$E2E_TMP/opened" >"$E2E_TMP/bin/xdg-open"
chmod +x "$E2E_TMP/bin/xdg-open"

WORK="$E2E_TMP/work"
mkdir -p "$WORK"
printf '[general]\nRefresh=250\n' >"$WORK/corvane.ini"
(cd "$WORK" && PATH="$E2E_TMP/bin:$PATH" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  exec unshare -m --propagation private sh -c 'mount --bind "$1" /proc/meminfo && shift && exec "$@"' \
  sh "$MEMINFO" "$corvane") >"$E2E_TMP/corvane.log" 2>&1 &
CORVANE_PID=$!
E2E_PIDS+=($CORVANE_PID)
e2e_wait_for 20 xdotool search --onlyvisible --name "^Corvane v" || e2e_fail "no window"

cat >"$E2E_TMP/reader.py" <<'PY'
import sys
import time

import pyatspi
from gi.repository import GLib


def window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        for frame in app or []:
            if frame is not None and frame.name.startswith("Corvane v"):
                return frame
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def role(node):
    return node.getRoleName()


def states(node):
    state = node.getState()
    return {name for name, value in (("visible", pyatspi.STATE_VISIBLE), ("showing", pyatspi.STATE_SHOWING),
                                      ("focusable", pyatspi.STATE_FOCUSABLE)) if state.contains(value)}


def labelled_by(node):
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return []


def value(node):
    v = node.queryValue()
    return (v.currentValue, v.minimumValue, v.maximumValue)


failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def nodes_named(nodes, kind, name):
    return [n for n in nodes if role(n) == kind and n.name == name]


def gauge(name):
    found = nodes_named(list(walk(window())), "progress bar", name)
    return "%g" % value(found[0])[0] if len(found) == 1 else None


def check_tree(args):
    nodes = list(walk(window()))
    # The gauges: progress bars with their names, values and texts.
    for name, current in (("Physical memory free", 50), ("Pagefile free", 25), ("Total memory free", 42)):
        found = nodes_named(nodes, "progress bar", name)
        expect(len(found) == 1, "one progress bar named %r, found %d" % (name, len(found)))
        if found:
            expect(value(found[0]) == (current, 0, 100), "%s: value %r, wanted %r" % (name, value(found[0]), (current, 0, 100)))
    expect(not [n for n in nodes if role(n) == "filler" and n.name == "Memory Stats"],
           "a filler still named 'Memory Stats'")
    # The figures are labelled by their captions.
    for caption, figure in (("Physical:", "1048576 Kb of 2097152 Kb "), ("Pagefile:", "262144 Kb of 1048576 Kb "),
                            ("Total:", "1310720 Kb of 3145728 Kb ")):
        found = nodes_named(nodes, "label", figure)
        expect(len(found) == 1, "one figure %r, found %d" % (figure, len(found)))
        if found:
            expect(labelled_by(found[0]) == [caption], "%r labelled by %r" % (figure, labelled_by(found[0])))
    # Each check box by its own caption, the slider by its group and what it sets.
    boxes = sorted(n.name for n in nodes if role(n) == "check box")
    expect(len(boxes) == 4 and boxes[0] == "Force" and boxes[1].startswith("Free RAM")
           and boxes[2].startswith("Free Swap") and boxes[3] == "Maximum", "check boxes named %r" % boxes)
    sliders = [n for n in nodes if role(n) == "slider" and "showing" in states(n)]
    expect([(s.name, value(s)[0]) for s in sliders] == [("Free Up: per cent of physical memory to free", 90)],
           "shown sliders %r" % [(s.name, value(s)) for s in sliders])
    # The About tab's links.
    links = [n for n in nodes if role(n) == "link"]
    expect(len(links) == 3, "three links, found %r" % [n.name for n in links])
    expect(links and links[0].name == "report", "the first link is named %r" % (links[0].name if links else None))
    for link in links:
        expect("focusable" in states(link), "link %r is not focusable" % link.name)
        action = link.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        expect("Press" in names, "link %r has the actions %r" % (link.name, names))
    # The tabs: the VCache tab is hidden, so not offered.
    tabs = [(n.name, states(n)) for n in nodes if role(n) == "page tab"]
    offered = [name for name, s in tabs if "visible" in s or "showing" in s or "focusable" in s]
    expect(offered == ["Mem Stats", "Stat History", "About"], "page tabs offered: %r" % tabs)
    expect(not [n for n in nodes if n.name == "VCache Settings" and states(n) & {"showing", "visible"}],
           "the hidden VCache page is shown")


def press(args):
    for n in walk(window()):
        if role(n) == "link" and n.name == args[0]:
            action = n.queryAction()
            for i in range(action.nActions):
                if action.getName(i) == "Press":
                    action.doAction(i)
                    return
    failures.append("no link %r to press" % args[0])


def link_name(args):
    links = [n.name for n in walk(window()) if role(n) == "link"]
    print(links[int(args[0])])


def announces(args):
    # Each change of the figures must reach the listener as a value change of the
    # physical-memory gauge. The listener is registered first; as the program learns of
    # it through the registry, the figures go back and forth until one change is heard.
    meminfo, seconds = args[0], float(args[1])
    heard = []
    wanted = [None]
    announced = []

    def on_change(event):
        if event.source is not None and event.source.name == "Physical memory free":
            heard.append(event.source.queryValue().currentValue)
            if heard[-1] == wanted[0] and not announced:
                announced.append(wanted[0])
                pyatspi.Registry.stop()

    def write(free_mb):
        with open(meminfo, "w") as f:
            f.write("MemTotal: 2097152 kB\nMemFree: %d kB\nMemAvailable: %d kB\n"
                    "SwapTotal: 1048576 kB\nSwapFree: 262144 kB\n" % (free_mb * 1024, free_mb * 1024))

    steps = iter([(512, 25), (1536, 75)] * 10)

    def next_change():
        if announced:
            return False
        free_mb, pct = next(steps, (None, None))
        if free_mb is None:
            pyatspi.Registry.stop()
            return False
        wanted[0] = pct
        write(free_mb)
        return True

    deadline = time.monotonic() + seconds

    def tick():
        if time.monotonic() > deadline:
            pyatspi.Registry.stop()
            return False
        return next_change()

    pyatspi.Registry.registerEventListener(on_change, "object:property-change:accessible-value")
    GLib.timeout_add(1500, tick)
    GLib.idle_add(lambda: next_change() and False)
    pyatspi.Registry.start()
    if not announced:
        failures.append("no value change of the physical gauge to %r heard (heard %r)" % (wanted[0], heard))
    else:
        print("%g" % announced[0])


if __name__ == "__main__":
    if window() is None:
        print("no Corvane window on the accessibility bus")
        sys.exit(2)
    {"tree": check_tree, "press": press, "gauge": lambda a: print(gauge(a[0])),
     "link-name": link_name, "announces": announces}[sys.argv[1]](sys.argv[2:])
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)
PY
reader() { /usr/bin/python3 "$E2E_TMP/reader.py" "$@"; }

# The first refresh with the scripted figures, as the bus tells it.
first_refresh() { [ "$(reader gauge 'Physical memory free')" = 50 ]; }
e2e_wait_for 20 first_refresh || e2e_fail "no gauge on the accessibility bus shows 50: $(reader gauge 'Physical memory free' 2>&1)"
out=$(reader tree 2>&1) || e2e_fail "the accessible tree: $out"
echo "gauges, figures, check boxes, slider, links and tabs read as they should"

# A scripted change of the figures: the gauge's value follows, and is announced.
set_free 384
follows() { [ "$(reader gauge 'Physical memory free')" = 19 ]; }
e2e_wait_for 10 follows || e2e_fail "the gauge did not follow 384 MiB free: $(reader gauge 'Physical memory free' 2>&1)"
out=$(reader announces "$MEMINFO" 20 2>&1) || e2e_fail "value changes: $out"
echo "the physical gauge follows the figures and announces its value ($out%)"

# A link's press action opens its address, as a click does.
web=$(reader link-name 2) || e2e_fail "no third link"
out=$(reader press "$web" 2>&1) || e2e_fail "pressing the web link: $out"
opened() { grep -qxF "$web" "$E2E_TMP/opened"; }
e2e_wait_for 10 opened || e2e_fail "the web link's press action opened $(cat "$E2E_TMP/opened" 2>/dev/null) instead of $web"
echo "the web link's press action opened $web"

kill -TERM "$CORVANE_PID"
e2e_expect_end "$CORVANE_PID" 20 "Corvane after SIGTERM"
[ "$E2E_RC" = 0 ] || e2e_fail "exit code $E2E_RC"
echo PASS
