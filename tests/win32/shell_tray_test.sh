#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tray icon in wine's own shell (explorer /desktop=shell: a taskbar with
# a notification area that draws the icons itself).  A taskbar that refuses
# icons at first (the test's own "Shell_TrayWnd", found before Explorer's)
# gets the icon once it takes icons: NIM_ADD is retried on a timer; meanwhile
# the plan's alert comes in a box that blocks nothing.  The icon
# is drawn at the right end of the taskbar; when the shell forgets it and "TaskbarCreated" is
# broadcast (as Explorer does when it starts again; wine never does), the
# program adds it again.  Read from the screen: the taskbar has no window per icon.
# Usage: shell_tray_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
Build=$1 Source=$2
. "$Source/tests/lib/harness.sh"
. "$Source/tests/win32/wine_harness.sh"
require_tools Xvfb wine import convert
hold_suite_lock "$@"

work=$(mktemp -d)
fail() { echo "FAIL: $*"; end_shell; end_run; exit 1; }
ns=
end_shell() { [ -n "${WINEPREFIX:-}" ] && wineserver -k </dev/null >/dev/null 2>&1; true; }
trap 'cp "$work"/*.png "$Build/tests/win32/" 2>/dev/null; end_shell; end_run' EXIT

start_xvfb 1024x768x24
# A prefix of its own, whose programs join wine's shell desktop.
export WINEPREFIX="$Build/wine-shell" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
wineserver -k </dev/null >/dev/null 2>&1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  detached wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot -i failed"
fi
detached wineserver -p </dev/null >/dev/null 2>&1
detached wine wineboot </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d shell /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v shell /d 1024x768 /f >/dev/null 2>&1

Data="$work/data"
mkdir -p "$Data"
printf '15\r\n' >"$Data/jour_raz.txt"
# A plan of 1 h of which 48 min 20 s are used: the start crosses the 80 % alert.
printf '%s\r\n2900\r\n1\r\n' "$(date +'%d/%m/%Y 00:00:00')" >"$Data/decompte_internet.log"
# How much of the notification area (the taskbar's right end) is not plain taskbar.
tray_ink() {
  screenshot "$work/$1.png"
  convert "$work/$1.png" -crop 40x16+980+750 -colorspace gray -threshold 90% -format '%[fx:1-mean]' info:
}

# The shell is up (the probe's first window starts it); then, for 6 s, a taskbar that refuses every icon.
probe window Shell_TrayWnd >/dev/null
probe refusing-tray 6 >"$work/refusing.log" &
refusing_pid=$!
for _ in $(seq 50); do grep -q refusing "$work/refusing.log" 2>/dev/null && break; sleep 0.1; done
wine "$Build/tavrelo.exe" --directory "Z:${Data//\//\\}" </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
probe banner 1 >/dev/null || fail "the banner did not appear on the shell's desktop"
# With no icon in the taskbar the alert comes in a box that blocks nothing: the marquee moves and a command runs
# while it shows.
Box=$(probe box "Forfait Internet" "")
check "with no tray icon the alert is told in a box" "80 % du forfait utilisé : 0 h 48 sur 1 h" "$(field text "$Box")"
check "a warning below 95 %, with OK" "1 OK" "$(field icon "$Box") $(field button "$Box")"
check "owned by the program's hidden window" TavreloTray "$(field owner "$Box")"
L1=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
probe command VoirJaugeAgrandie1 >/dev/null
check "a command runs while the alert's box shows" 1 "$(field visible "$(probe window TavreloForm3)")"
L2=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
check_true "the marquee goes on beside it ($L1 then $L2)" test "$L1" != "$L2"
screenshot "$work/alert-box.png"
probe box "Forfait Internet" OK >/dev/null
check "the journal records the alert once" 1 "$(grep -c '^A 80 ' "$Data/historique_internet.log")"
wait "$refusing_pid"
# The program's only NIM_ADD at start went to the refusing taskbar: without the retry, no icon would ever show.
check_true "the taskbar refused the icon at first ($(tail -n1 "$work/refusing.log"))" grep -q '^refused [1-9]' "$work/refusing.log"
# NIM_ADD is tried again every 2 s.
sleep 3
Shown=$(tray_ink shell-icon)
check_true "once the taskbar takes icons, the retried NIM_ADD draws it at its right end (ink $Shown)" awk "BEGIN { exit !($Shown > 0.02) }"
probe tray-forget >/dev/null
sleep 1
Gone=$(tray_ink shell-forgotten)
check_true "the shell forgot the icon (ink $Gone)" awk "BEGIN { exit !($Gone < $Shown / 2) }"
probe taskbarcreated >/dev/null
sleep 2
Back=$(tray_ink shell-back)
check_true "after TaskbarCreated the icon is back (ink $Back)" awk "BEGIN { exit !($Back > $Gone + 0.01) }"
probe command Quitter1 >/dev/null
[ "$failures" -eq 0 ]
