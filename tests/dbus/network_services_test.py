# SPDX-License-Identifier: GPL-3.0-or-later
'''The plan's link from NetworkManager and the bearer's figures from
ModemManager, through tavrelo --status run as a process in a network
namespace whose links are veth pairs (so that the kernel's rules call them
Ethernet), with python-dbusmock's NetworkManager and our ModemManager template
on a private bus passed as DBUS_SYSTEM_BUS_ADDRESS.
Usage: network_services_test.py <tavrelo>'''

import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
from dbus_services import (MM_NAME, MM_TEMPLATE, NM_NAME, Checks, PrivateBus,  # noqa: E402
                           nm_add_device, nm_mock)

SKIP = 77
program = os.path.realpath(sys.argv[1])
if os.geteuid() != 0:
    print('SKIP: network namespaces need root')
    sys.exit(SKIP)
# One namespace or desktop suite at a time on this machine.
if not os.environ.get('TAVRELO_SUITE_LOCK_HELD'):
    os.environ['TAVRELO_SUITE_LOCK_HELD'] = '1'
    os.execvp('flock', ['flock', '/tmp/tavrelo-suite.lock', '/usr/bin/python3', *sys.argv])

ns = f'tavrelo-nm-{os.getpid()}'
if subprocess.run(['ip', 'netns', 'add', ns], stderr=subprocess.DEVNULL).returncode != 0:
    print('SKIP: network namespaces are not allowed here')
    sys.exit(SKIP)

checks = Checks()
work = tempfile.mkdtemp(prefix='tavrelo-nm-')
with open(os.path.join(work, 'decompte_internet.log'), 'wb') as counter:
    counter.write(b'05/03/2003 21:07:45\r\n7384\r\n20\r\n')
bus = None
try:
    def ip(*args):
        subprocess.run(['ip', '-n', ns, *args], check=True)

    ip('link', 'set', 'lo', 'up')
    # veth pairs, their far ends in the same namespace: Ethernet to the kernel.
    for link, address in (('mob0', '192.0.2.2/24'), ('eth1', '198.51.100.2/24')):
        ip('link', 'add', link, 'type', 'veth', 'peer', 'name', f'{link}p')
        ip('addr', 'add', address, 'dev', link)
        ip('link', 'set', link, 'up')
        ip('link', 'set', f'{link}p', 'up')
    ip('route', 'add', 'default', 'dev', 'mob0')

    bus = PrivateBus('system_bus')
    env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
    env['DBUS_SYSTEM_BUS_ADDRESS'] = bus.address

    def status(*args, environment=None):
        started = time.monotonic()
        done = subprocess.run(['ip', 'netns', 'exec', ns, program, '--status', '--directory', work, *args],
                              env=environment or env, capture_output=True, text=True, timeout=60)
        checks.check(f'--status {" ".join(args)} exits 0', done.returncode == 0, done.stderr)
        return done.stdout, time.monotonic() - started

    def link(out):
        found = re.search(r'^Liaison : (\S+)$', out, re.M)
        return found.group(1) if found else None

    def text(out, name):
        found = re.search(rf'^  {name} : (.*)$', out, re.M)
        return found.group(1) if found else None

    # No service on the bus: the kernel's rules, dummies are Ethernet.
    out, _ = status()
    checks.equal('without NetworkManager, mob0 is Ethernet', text(out, 'mob0'), 'Ethernet mob0')
    checks.equal('without NetworkManager, no link', link(out), 'Déconnecté')
    checks.check('without ModemManager, no bearer', 'Porteuse' not in out, out)

    # No bus at all: the same, without delay.
    out, took = status(environment=dict(env, DBUS_SYSTEM_BUS_ADDRESS=f'unix:path={work}/no-bus'))
    checks.equal('without a system bus, mob0 is Ethernet', text(out, 'mob0'), 'Ethernet mob0')
    checks.check('without a system bus, no wait', took < 10, f'took {took:.1f} s')

    # NetworkManager says mob0 is a modem, not connected: a WAN, down, whatever the route says.
    nm = bus.start_mock('networkmanager', NM_NAME, env)
    modem = nm_add_device(bus, 'mob0', 'mob0', 8, active=False)
    out, _ = status()
    checks.equal('NetworkManager names the modem', text(out, 'mob0'), 'WAN (modem) mob0')
    checks.equal('a modem without an active connection is down', link(out), 'Déconnecté')

    nm_mock(bus).SetDeviceActive(modem, '/org/freedesktop/NetworkManager/ActiveConnection/1')
    out, _ = status()
    checks.equal('an active connection on the modem is the link up', link(out), 'Connecté')

    # A tethered phone seen as Ethernet: a WAN only when --link names it.
    nm_add_device(bus, 'eth1', 'eth1', 1, active=True)
    out, _ = status()
    checks.equal('NetworkManager\'s Ethernet stays Ethernet', text(out, 'eth1'), 'Ethernet eth1')
    out, _ = status('--link', 'eth1')
    checks.equal('--link names the phone', text(out, 'eth1'), 'WAN (Ethernet eth1)')
    checks.equal('--link leaves the modem aside', text(out, 'mob0'), 'Modem mob0')
    checks.equal('the named phone is active', link(out), 'Connecté')
    nm_mock(bus).SetDeviceDisconnected(modem)
    out, _ = status()
    checks.equal('the modem disconnected', link(out), 'Déconnecté')

    # NetworkManager stops: the kernel's rules again.
    bus.stop_mock(nm, NM_NAME)
    out, _ = status()
    checks.equal('NetworkManager gone, mob0 is Ethernet again', text(out, 'mob0'), 'Ethernet mob0')

    # ModemManager's bearer: its duration and byte counters.
    mm = bus.start_mock(MM_TEMPLATE, MM_NAME, env)
    import dbus
    mm_mock = dbus.Interface(bus.connection.get_object(MM_NAME, '/org/freedesktop/ModemManager1'),
                             'org.freedesktop.DBus.Mock')
    mm_mock.AddModemWithBearer('mob0', True, dbus.UInt32(0), dbus.UInt64(3723), dbus.UInt64(12345),
                               dbus.UInt64(678))
    out, _ = status()
    checks.equal('the bearer\'s figures', re.search(r'^Porteuse .*$', out, re.M).group(0) if 'Porteuse' in out else out,
                 'Porteuse mob0 : connectée depuis 1 h 02 min 03 s, 12345 octets reçus, 678 envoyés')
    bus.stop_mock(mm, MM_NAME)
finally:
    if bus:
        bus.close()
    subprocess.run(['ip', 'netns', 'del', ns], stderr=subprocess.DEVNULL)
    subprocess.run(['rm', '-rf', work])
checks.end()
