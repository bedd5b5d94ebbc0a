# SPDX-License-Identifier: GPL-3.0-or-later
'''Shared pieces of the D-Bus tests: a private bus that stands for the system
or the session bus, and python-dbusmock services started on it.'''

import os
import shutil
import subprocess
import sys
import tempfile
import time

import dbus

HERE = os.path.dirname(os.path.realpath(__file__))


class PrivateBus:
    '''A dbus-daemon of its own on a socket path (not an abstract socket, so
    that a program in another network namespace reaches it).'''

    def __init__(self, name='bus'):
        self.dir = tempfile.mkdtemp(prefix='tavrelo-dbus-')
        self.daemon = subprocess.Popen(
            ['dbus-daemon', '--session', '--nofork', '--print-address=1',
             f'--address=unix:path={self.dir}/{name}'],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError('dbus-daemon gave no address')
        self.connection = dbus.bus.BusConnection(self.address)
        self.services = []

    def wait_for_name(self, name, present=True, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.connection.name_has_owner(name) == present:
                return True
            time.sleep(0.05)
        return False

    def start_mock(self, template, name, env=None, parameters=None):
        '''Start python-dbusmock with TEMPLATE (a name or a file) as the
        system bus's service NAME; answer the process.'''
        environment = dict(env or os.environ)
        environment['DBUS_SYSTEM_BUS_ADDRESS'] = self.address
        environment['DBUS_SESSION_BUS_ADDRESS'] = self.address
        command = ['/usr/bin/python3', '-m', 'dbusmock', '--template', template]
        if parameters:
            command += ['--parameters', parameters]
        process = subprocess.Popen(command, env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.services.append(process)
        if not self.wait_for_name(name):
            raise RuntimeError(f'{template} never took {name}')
        return process

    def stop_mock(self, process, name):
        process.terminate()
        process.wait(timeout=10)
        self.services.remove(process)
        self.wait_for_name(name, present=False)

    def close(self):
        for process in self.services:
            process.terminate()
            process.wait(timeout=10)
        self.connection.close()
        self.daemon.terminate()
        self.daemon.wait(timeout=10)
        shutil.rmtree(self.dir, ignore_errors=True)


class Checks:
    '''Counts the checks and prints the closing line.'''

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, what, ok, detail=''):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print(f'FAIL: {what}' + (f'\n{detail}' if detail else ''), flush=True)

    def equal(self, what, got, expected):
        self.check(what, got == expected, f'  got {got!r}\n  expected {expected!r}')

    def end(self):
        print(f'{self.passed} passed, {self.failed} failed')
        sys.exit(1 if self.failed else 0)


NM_NAME = 'org.freedesktop.NetworkManager'
NM_DEVICE = 'org.freedesktop.NetworkManager.Device'
MM_NAME = 'org.freedesktop.ModemManager1'
MM_TEMPLATE = os.path.join(HERE, 'modemmanager.py')


def nm_mock(bus):
    return dbus.Interface(bus.connection.get_object(NM_NAME, '/org/freedesktop'), 'org.freedesktop.DBus.Mock')


def nm_add_device(bus, name, interface, device_type, active):
    '''Add a NetworkManager device of DEVICE_TYPE over INTERFACE; active or disconnected.'''
    mock = nm_mock(bus)
    path = mock.AddEthernetDevice(name, interface, dbus.Int32(30))
    if device_type != 1:
        mock.SetProperty(path, NM_DEVICE, 'DeviceType', dbus.UInt32(device_type, variant_level=1))
    mock.SetProperty(path, NM_DEVICE, 'IpInterface', dbus.String(interface, variant_level=1))
    if active:
        mock.SetDeviceActive(path, f'/org/freedesktop/NetworkManager/ActiveConnection/{name}')
    return path
