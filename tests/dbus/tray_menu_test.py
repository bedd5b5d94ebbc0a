# SPDX-License-Identifier: GPL-3.0-or-later
'''The tray icon over StatusNotifierItem, on a private session bus with a
StatusNotifierWatcher that has a host (sni_watcher.py): the item's Menu is a
com.canonical.dbusmenu object, its layout holds the banner menu's labels and
enabled states, an Event "clicked" on an item runs its command, the item
carries the icon's image and tooltip, and a watcher that restarts gets the
item again.  With --late-host the program starts with no watcher on the bus,
and the watcher comes once the banner is up, as a panel that starts late.
Usage: tray_menu_test.py <tavrelo> <XWindowProbe> [--late-host]'''

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))
import dbus  # noqa: E402
from dbus_services import Checks, PrivateBus  # noqa: E402

SKIP = 77
program, probe = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
late_host = '--late-host' in sys.argv[3:]
WATCHER_SCRIPT = os.path.join(os.path.dirname(os.path.realpath(__file__)), 'sni_watcher.py')
if not shutil.which('Xvfb'):
    print('SKIP: Xvfb is not installed (Debian package xvfb)')
    sys.exit(SKIP)
# One desktop suite at a time on this machine.
if not os.environ.get('TAVRELO_SUITE_LOCK_HELD'):
    os.environ['TAVRELO_SUITE_LOCK_HELD'] = '1'
    os.execvp('flock', ['flock', '/tmp/tavrelo-suite.lock', '/usr/bin/python3', *sys.argv])

# The banner menu's entries as designed (desktop/presenter/TMenuModel.cpp), top to bottom.
TOP_LABELS = ['Voir le détail des connexions', 'Voir Jauge Agrandie', 'Historique', 'Réinitialiser le compteur',
              'Jour de R.A.Z.', 'Fixer le forfait', 'Alertes du forfait…', 'Masquer', 'A propos de ...', 'Version Info',
              'Un petit coup de main', 'Décrocher', 'Raccrocher', 'Quitter']
SUBMENU_LABELS = ['Changer', 'Voir']

checks = Checks()
work = tempfile.mkdtemp(prefix='tavrelo-sni-')
processes = []
bus = None


def start(command, env, **kwargs):
    process = subprocess.Popen(command, env=env, **kwargs)
    processes.append(process)
    return process


class Lines:
    '''The lines a process prints, read by a thread of their own.'''

    def __init__(self, process):
        self.lines = []
        self.thread = threading.Thread(target=self.read, args=(process,), daemon=True)
        self.thread.start()

    def read(self, process):
        for line in process.stdout:
            self.lines.append(line.rstrip('\n'))

    def wait(self, prefix, timeout=15):
        '''Answer the first line that starts with PREFIX, or None after TIMEOUT seconds.'''
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for line in list(self.lines):
                if line.startswith(prefix):
                    return line
            time.sleep(0.05)
        return None


def flatten(node, depth=0):
    '''Answer (id, label, enabled, visible, depth) of each item under a GetLayout node.'''
    items = []
    for child in node[2]:
        identifier, properties, children = child
        items.append((int(identifier), str(properties.get('label', '')), bool(properties.get('enabled', True)),
                      bool(properties.get('visible', True)), depth, str(properties.get('type', ''))))
        items += flatten((identifier, properties, children), depth + 1)
    return items


try:
    bus = PrivateBus('session_bus')
    env = {k: v for k, v in os.environ.items() if k != 'WAYLAND_DISPLAY'}
    env['DBUS_SESSION_BUS_ADDRESS'] = bus.address
    xvfb = start(['Xvfb', '-displayfd', '1', '-noreset', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], env,
                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = xvfb.stdout.readline().strip()
    env['DISPLAY'] = f':{display}'
    env['QT_QPA_PLATFORM'] = 'xcb'
    def start_watcher():
        watcher = start(['/usr/bin/python3', WATCHER_SCRIPT], env, stdout=subprocess.PIPE, text=True)
        watched = Lines(watcher)
        checks.check('the watcher started', watched.wait('ready') is not None)
        return watcher, watched

    if not late_host:
        watcher, watched = start_watcher()

    data = os.path.join(work, 'data')
    os.mkdir(data)
    with open(os.path.join(data, 'decompte_internet.log'), 'wb') as counter:
        counter.write(b'05/03/2003 21:07:45\r\n7384\r\n20\r\n')
    with open(os.path.join(data, 'jour_raz.txt'), 'wb') as reset:
        reset.write(b'15\r\n')
    app_log = open(os.path.join(work, 'app.log'), 'w')
    app = start([program], env, cwd=data, stdout=app_log, stderr=subprocess.STDOUT)

    if late_host:
        # The panel starts once the program is up, its tray icon made already.
        checks.check('the banner was mapped before the panel came',
                     subprocess.run([probe, 'wait', str(app.pid), 'Tavrelo', '10000'], env=env).returncode == 0)
        watcher, watched = start_watcher()
    line = watched.wait('item ')
    checks.check('the program registered its item with the watcher', line is not None)
    if line is None:
        checks.end()
    item = line.split(' ', 1)[1]
    service, path = item.split('/', 1)
    path = '/' + path
    connection = bus.connection
    sni = connection.get_object(service, path)
    menu_path = sni.Get('org.kde.StatusNotifierItem', 'Menu', dbus_interface=dbus.PROPERTIES_IFACE)
    checks.check(f'the item publishes a menu (Menu is {menu_path})', menu_path not in ('/NO_DBUSMENU', '/', ''))

    # The image and the tooltip a host shows: ARGB32 images of the icon, and the component's tooltip.
    pixmaps = sni.Get('org.kde.StatusNotifierItem', 'IconPixmap', dbus_interface=dbus.PROPERTIES_IFACE)
    checks.check('the item carries the icon\'s image', len(pixmaps) > 0 and all(
        int(width) > 0 and len(pixels) == int(width) * int(height) * 4 for width, height, pixels in pixmaps),
        [(int(width), int(height), len(pixels)) for width, height, pixels in pixmaps])
    checks.check('the image is not blank', any(any(bytes(pixels)) for _w, _h, pixels in pixmaps))
    tip = sni.Get('org.kde.StatusNotifierItem', 'ToolTip', dbus_interface=dbus.PROPERTIES_IFACE)
    title = str(tip[2])
    checks.check(f'the item carries the tooltip ({title!r})',
                 title.startswith('Tavrelo - ') and len(title.encode('cp1252')) <= 63)

    menu = dbus.Interface(connection.get_object(service, menu_path), 'com.canonical.dbusmenu')
    _revision, layout = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
    items = [entry for entry in flatten(layout) if entry[5] != 'separator']
    top = [entry[1] for entry in items if entry[4] == 0]
    sub = [entry[1] for entry in items if entry[4] == 1]
    checks.equal('the layout holds the banner menu\'s entries', top, TOP_LABELS)
    checks.equal('the layout holds the submenu\'s entries', sub, SUBMENU_LABELS)
    # The first tick finds no link: dialling is offered, hanging up is not, as in the banner's menu.
    def states():
        _revision, now = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
        return {entry[1]: entry[2] for entry in flatten(now)}
    end = time.monotonic() + 10
    while time.monotonic() < end and states().get('Raccrocher', True):
        time.sleep(0.1)
    enabled = states()
    checks.equal('Décrocher enabled, Raccrocher disabled once the tick ran', (enabled.get('Décrocher'),
                 enabled.get('Raccrocher')), (True, False))
    checks.check('the other entries enabled', all(enabled[label] for label in TOP_LABELS + SUBMENU_LABELS
                                                 if label != 'Raccrocher'), enabled)

    # A click on "Version Info" shows the about box, as the banner's menu does.
    version = next((entry[0] for entry in items if entry[1] == 'Version Info'), None)
    checks.check('Version Info is in the layout', version is not None)
    # The splash of the start is gone first: only the click can show the about box again.
    end = time.monotonic() + 15
    while time.monotonic() < end and subprocess.run([probe, 'mapped', str(app.pid), 'A propos'], env=env).returncode == 0:
        time.sleep(0.1)
    checks.check('the splash went', subprocess.run([probe, 'mapped', str(app.pid), 'A propos'], env=env).returncode != 0)
    menu.AboutToShow(0)
    menu.Event(version, 'clicked', dbus.String('', variant_level=1), dbus.UInt32(0))
    shown = subprocess.run([probe, 'wait', str(app.pid), 'A propos', '5000'], env=env).returncode == 0
    checks.check('a click on Version Info over dbusmenu opened the about box', shown)

    # The panel hosts the icon over D-Bus only: the program counts it as a tray, and Masquer hides the banner.
    checks.check('the banner was mapped', subprocess.run([probe, 'wait', str(app.pid), 'Tavrelo', '5000'],
                                                        env=env).returncode == 0)
    with open(os.path.join(work, 'app.log')) as log:
        said = log.read()
    if not late_host:
        checks.check('no warning that no tray exists', 'aucune zone de notification' not in said, said)
    masquer = next((entry[0] for entry in items if entry[1] == 'Masquer'), None)
    menu.Event(masquer, 'clicked', dbus.String('', variant_level=1), dbus.UInt32(0))
    end = time.monotonic() + 5
    while time.monotonic() < end and subprocess.run([probe, 'mapped', str(app.pid), 'Tavrelo'], env=env).returncode == 0:
        time.sleep(0.1)
    checks.check('Masquer over dbusmenu hid the banner',
                 subprocess.run([probe, 'mapped', str(app.pid), 'Tavrelo'], env=env).returncode != 0)
    _revision, now = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
    toggled = [entry for entry in now[2] if entry[1].get('label') == 'Masquer']
    checks.check('Masquer carries its check mark', bool(toggled) and int(toggled[0][1].get('toggle-state', 0)) == 1,
                 str(toggled))

    # One item only: Qt never published one of its own beside it.
    checks.equal('one item registered', sorted(set(line.split(' ', 1)[1] for line in watched.lines
                                                    if line.startswith('item '))), [item])

    # The watcher restarts (the panel restarts): the program registers its item again.
    watcher.terminate()
    watcher.wait(timeout=10)
    processes.remove(watcher)
    bus.wait_for_name('org.kde.StatusNotifierWatcher', present=False)
    watcher = start(['/usr/bin/python3', WATCHER_SCRIPT], env, stdout=subprocess.PIPE, text=True)
    line = Lines(watcher).wait('item ')
    checks.check('a watcher that came after the start got the item', line is not None)
    if line:
        again = line.split(' ', 1)[1]
        checks.equal('the same item', again, item)
    checks.check('the program still runs', app.poll() is None)
finally:
    for process in reversed(processes):
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
    if bus:
        bus.close()
    shutil.rmtree(work, ignore_errors=True)
checks.end()
