'''A StatusNotifierWatcher stand-in for python3-dbusmock, with a host registered.

Items register as a bus name, an object path (on the caller's connection) or
"name/path"; RegisteredStatusNotifierItems lists each as "name/path".
'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False


def load(mock, _parameters):
    mock.AddProperties(MAIN_IFACE, {
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
        'IsStatusNotifierHostRegistered': True,
        'ProtocolVersion': dbus.Int32(0),
    })


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='', sender_keyword='sender')
def RegisterStatusNotifierItem(self, service, sender):
    if service.startswith('/'):
        item = sender + service
    elif '/' in service:
        item = service
    else:
        item = service + '/StatusNotifierItem'
    items = self.Get(MAIN_IFACE, 'RegisteredStatusNotifierItems')
    if item not in items:
        self.Set(MAIN_IFACE, 'RegisteredStatusNotifierItems', dbus.Array(list(items) + [item], signature='s'))
    self.EmitSignal(MAIN_IFACE, 'StatusNotifierItemRegistered', 's', [item])


@dbus.service.method(MAIN_IFACE, in_signature='s', out_signature='')
def RegisterStatusNotifierHost(self, _service):
    pass
