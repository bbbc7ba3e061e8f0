#!/usr/bin/python3
'''The host's side of a StatusNotifierItem, for whole-program tests on a private bus.

  statusnotifier_host.py items                  the items the watcher holds, one a line
  statusnotifier_host.py props ITEM             Title, the tooltip's title and text, Menu
  statusnotifier_host.py menu ITEM              the exported menu, one item a line:
                                                depth, label, enabled, toggle state
  statusnotifier_host.py click ITEM LABEL       sends "clicked" to the item of that label
  statusnotifier_host.py activate ITEM          the host's (single) click on the icon

ITEM is "busname/path" as the watcher lists it. Labels are printed as the menu
exports them, mnemonics ("_") included.
'''

import sys

import dbus

ITEM_IFACE = 'org.kde.StatusNotifierItem'
MENU_IFACE = 'com.canonical.dbusmenu'


def item_object(bus, item):
    name, _, path = item.partition('/')
    return name, bus.get_object(name, '/' + path)


def props(bus, item):
    _, obj = item_object(bus, item)
    p = obj.GetAll(ITEM_IFACE, dbus_interface=dbus.PROPERTIES_IFACE)
    tooltip = p.get('ToolTip', ('', [], '', ''))
    print('Title=%s' % p.get('Title', ''))
    # Line breaks made visible: a tooltip line must not hide a CR.
    print('ToolTipTitle=%s' % str(tooltip[2]).replace('\r', '\\r').replace('\n', '\\n'))
    print('ToolTipText=%s' % str(tooltip[3]).replace('\r', '\\r').replace('\n', '\\n'))
    print('Menu=%s' % p.get('Menu', ''))


def layout(bus, item):
    name, obj = item_object(bus, item)
    menu_path = obj.Get(ITEM_IFACE, 'Menu', dbus_interface=dbus.PROPERTIES_IFACE)
    menu = dbus.Interface(bus.get_object(name, menu_path), MENU_IFACE)
    # A host announces the top menu before it asks for it, as a panel does on a click.
    menu.AboutToShow(0)
    _, root = menu.GetLayout(0, -1, [])
    return menu, root


def walk(node, depth, out):
    ident, properties, children = node
    if depth > 0:
        out.append((depth, int(ident), properties))
    for child in children:
        walk(child, depth + 1, out)


def entries(bus, item):
    menu, root = layout(bus, item)
    out = []
    walk(root, 0, out)
    return menu, out


def show_menu(bus, item):
    _, out = entries(bus, item)
    for depth, _, p in out:
        if not p.get('visible', True):
            continue
        if p.get('type', 'standard') == 'separator':
            print('%d -' % depth)
            continue
        enabled = 1 if p.get('enabled', True) else 0
        toggle = p.get('toggle-type', '')
        state = ' checked=%d' % int(p.get('toggle-state', 0)) if toggle else ''
        print('%d %s enabled=%d%s' % (depth, p.get('label', ''), enabled, state))


def click(bus, item, label):
    menu, out = entries(bus, item)
    for _, ident, p in out:
        if p.get('label', '') == label:
            menu.Event(ident, 'clicked', dbus.Int32(0, variant_level=1), dbus.UInt32(0))
            return
    sys.exit('no item labelled %r' % label)


def activate(bus, item):
    _, obj = item_object(bus, item)
    obj.Activate(0, 0, dbus_interface=ITEM_IFACE)


def main():
    bus = dbus.SessionBus()
    command = sys.argv[1]
    if command == 'items':
        watcher = bus.get_object('org.kde.StatusNotifierWatcher', '/StatusNotifierWatcher')
        for item in watcher.Get('org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems',
                                dbus_interface=dbus.PROPERTIES_IFACE):
            print(item)
    elif command == 'props':
        props(bus, sys.argv[2])
    elif command == 'menu':
        show_menu(bus, sys.argv[2])
    elif command == 'click':
        click(bus, sys.argv[2], sys.argv[3])
    elif command == 'activate':
        activate(bus, sys.argv[2])
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
