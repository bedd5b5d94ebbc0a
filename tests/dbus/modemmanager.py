# SPDX-License-Identifier: GPL-3.0-or-later
'''A python-dbusmock template for ModemManager, which Debian's python3-dbusmock
does not ship: the manager as an object manager, and a mock method that adds
a modem with one bearer whose Stats the test sets.'''

import dbus

import dbusmock
from dbusmock import MOCK_IFACE

SYSTEM_BUS = True
BUS_NAME = 'org.freedesktop.ModemManager1'
MAIN_OBJ = '/org/freedesktop/ModemManager1'
IS_OBJECT_MANAGER = True

MANAGER_IFACE = 'org.freedesktop.ModemManager1'
MODEM_IFACE = 'org.freedesktop.ModemManager1.Modem'
BEARER_IFACE = 'org.freedesktop.ModemManager1.Bearer'


def load(mock, _parameters):
    mock.AddMethods(MANAGER_IFACE, [('ScanDevices', '', '', ''), ('SetLogging', 's', '', '')])
    mock.AddProperties(MANAGER_IFACE, dbus.Dictionary({'Version': '1.20.4'}, signature='sv'))


def bearer_props(interface, connected, duration, rx, tx):
    return {
        'Interface': dbus.String(interface),
        'Connected': dbus.Boolean(connected),
        'Suspended': dbus.Boolean(False),
        'Stats': dbus.Dictionary({'duration': dbus.UInt32(duration), 'rx-bytes': dbus.UInt64(rx),
                                  'tx-bytes': dbus.UInt64(tx)}, signature='sv'),
    }


@dbus.service.method(MOCK_IFACE, in_signature='sbuttt', out_signature='o')
def AddModemWithBearer(self, interface, connected, number, duration, rx, tx):
    '''Add modem NUMBER with one bearer over INTERFACE; answer the bearer's path.'''
    bearer = dbus.ObjectPath(f'/org/freedesktop/ModemManager1/Bearer/{number}')
    modem = dbus.ObjectPath(f'/org/freedesktop/ModemManager1/Modem/{number}')
    self.AddObject(bearer, BEARER_IFACE, bearer_props(interface, connected, duration, rx, tx), [])
    self.AddObject(modem, MODEM_IFACE, {
        'Bearers': dbus.Array([bearer], signature='o'),
        'State': dbus.Int32(11 if connected else 8),
        'Manufacturer': dbus.String('Tavrelo test'),
    }, [])
    # ModemManager's object manager announces its modems.
    self.object_manager_emit_added(modem)
    return bearer


@dbus.service.method(MOCK_IFACE, in_signature='otttb', out_signature='')
def SetBearerStats(_self, bearer, duration, rx, tx, connected):
    '''Change a bearer's Stats and Connected, as ModemManager does, with PropertiesChanged.'''
    obj = dbusmock.get_object(bearer)
    # Set sends org.freedesktop.DBus.Properties.PropertiesChanged for each.
    obj.Set(BEARER_IFACE, 'Connected', dbus.Boolean(connected))
    obj.Set(BEARER_IFACE, 'Stats', dbus.Dictionary({'duration': dbus.UInt32(duration), 'rx-bytes': dbus.UInt64(rx),
                                                    'tx-bytes': dbus.UInt64(tx)}, signature='sv'))
