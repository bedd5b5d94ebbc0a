# SPDX-License-Identifier: GPL-3.0-or-later
'''A StatusNotifierWatcher with a host registered, as a panel runs one: it
records the items that register and prints each on its standard output
("item SERVICE PATH"), until it is ended.  With --no-host it starts with no
host, as a watcher whose panel is not there yet, until one registers
(RegisterStatusNotifierHost), as a panel's host does.
Usage: sni_watcher.py [--no-host] (with DBUS_SESSION_BUS_ADDRESS set)'''

import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

WATCHER = 'org.kde.StatusNotifierWatcher'


class Watcher(dbus.service.Object):
    def __init__(self, bus, host):
        self.bus = bus
        self.host = host
        self.items = []
        super().__init__(bus, '/StatusNotifierWatcher')
        bus.add_signal_receiver(self.owner_changed, 'NameOwnerChanged', 'org.freedesktop.DBus')

    def owner_changed(self, name, _old, new):
        # An item whose connection went away leaves the list.
        if not new:
            gone = [item for item in self.items if item.startswith(name + '/') or item == name]
            for item in gone:
                self.items.remove(item)
                self.StatusNotifierItemUnregistered(item)

    @dbus.service.method(WATCHER, in_signature='s', out_signature='', sender_keyword='sender')
    def RegisterStatusNotifierItem(self, service, sender=None):
        # The service is a bus name or an object path on the sender's connection.
        if service.startswith('/'):
            item = f'{sender}{service}'
        else:
            owner = self.bus.get_name_owner(service) if not service.startswith(':') else service
            item = f'{owner}/StatusNotifierItem'
        if item not in self.items:
            self.items.append(item)
        print(f'item {item}', flush=True)
        self.StatusNotifierItemRegistered(item)

    @dbus.service.method(WATCHER, in_signature='s', out_signature='')
    def RegisterStatusNotifierHost(self, _service):
        self.host = True
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='s')
    def StatusNotifierItemUnregistered(self, item):
        pass

    @dbus.service.signal(WATCHER, signature='')
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature='', out_signature='s',
                         path_keyword='object_path', connection_keyword='connection')
    def Introspect(self, object_path, connection):
        # Qt reads IsStatusNotifierHostRegistered as a property it finds by introspection.
        xml = dbus.service.Object.Introspect(self, object_path, connection)
        return xml.replace(f'<interface name="{WATCHER}">', f'''<interface name="{WATCHER}">
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>''')

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='s', out_signature='a{sv}')
    def GetAll(self, interface):
        if interface != WATCHER:
            return {}
        return {'RegisteredStatusNotifierItems': dbus.Array(self.items, signature='s'),
                'IsStatusNotifierHostRegistered': dbus.Boolean(self.host),
                'ProtocolVersion': dbus.Int32(0)}


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus, '--no-host' not in sys.argv[1:])
    name = dbus.service.BusName(WATCHER, bus, do_not_queue=True)
    print('ready', flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, watcher


if __name__ == '__main__':
    sys.exit(main())
