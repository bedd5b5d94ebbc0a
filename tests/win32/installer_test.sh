#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installer under wine: a silent install into a fresh prefix, the
# installed programs started (the desktop as its Start menu shortcut starts
# it, with --user-data), a silent uninstall that leaves the user's counter
# files.
# Usage: installer_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
Build=$1 Source=$2 Version=$3
Setup="$Build/tavrelo-$Version-win64-setup.exe"
[ -f "$Setup" ] || { echo "SKIP: no installer (makensis missing at build time)"; exit 77; }
. "$Source/tests/lib/harness.sh"
. "$Source/tests/win32/wine_harness.sh"
require_tools Xvfb openbox wine
hold_suite_lock "$@"

work=$(mktemp -d)
fail() { echo "FAIL: $*"; end_wine_desktop; end_run; exit 1; }
trap 'end_wine_desktop; end_run' EXIT
ns=

start_xvfb 1024x768x24
# A fresh prefix of this run's own, made by its one wineboot.
Build="$work" start_wine_desktop notray
Prefix="$WINEPREFIX"
C="$Prefix/drive_c"

detached wine "$Setup" /S </dev/null >/dev/null 2>&1
check "the silent install exits 0" 0 $?
Dir="$C/Program Files/Tavrelo"
for file in tavrelo.exe tavrelo-cli.exe uninstall.exe; do
  check "$file is installed under Program Files" yes "$([ -f "$Dir/$file" ] && echo yes)"
done
Shortcut=$(find "$C" -path '*Start Menu/Programs/Tavrelo.lnk' 2>/dev/null | head -n1)
check "a Start menu shortcut" yes "$([ -n "$Shortcut" ] && echo yes)"
# The registry as the server holds it now (system.reg is written later).
Key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrelo'
regvalue() { wine reg query "$Key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v v="$1" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'; }
check "the uninstaller is registered in Add/Remove Programs, under its name" Tavrelo "$(regvalue DisplayName)"
check "with its version" "$Version" "$(regvalue DisplayVersion)"
check "with a quiet uninstall" '"C:\Program Files\Tavrelo\uninstall.exe" /S' "$(regvalue QuietUninstallString)"

Out=$(wine "C:\\Program Files\\Tavrelo\\tavrelo-cli.exe" --version 2>/dev/null | tr -d '\r')
check "the installed tavrelo-cli.exe answers" "Version $Version" "$(printf '%s\n' "$Out" | sed -n 2p)"

# The desktop as the shortcut starts it: its files in %APPDATA%\Tavrelo.
wine "C:\\Program Files\\Tavrelo\\tavrelo.exe" --user-data </dev/null >"$work/app.log" 2>&1 &
app_pid=$!
Counter=$(find "$C/users" -path '*AppData/Roaming/Tavrelo/decompte_internet.log' 2>/dev/null | head -n1)
for _ in $(seq 100); do
  [ -n "$Counter" ] && break
  sleep 0.2
  Counter=$(find "$C/users" -path '*AppData/Roaming/Tavrelo/decompte_internet.log' 2>/dev/null | head -n1)
done
check "the installed program counts in AppData\\Roaming\\Tavrelo" yes "$([ -n "$Counter" ] && echo yes)"
Banner=$(probe banner 1)
check "the installed program shows its banner" 1 "$(field topmost "$Banner")"
probe command Quitter1 >/dev/null
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
check "and ends on Quitter" no "$(kill -0 "$app_pid" 2>/dev/null && echo yes || echo no)"

detached wine "C:\\Program Files\\Tavrelo\\uninstall.exe" /S </dev/null >/dev/null 2>&1
# The uninstaller runs on from a copy of itself: wait for it to finish.
for _ in $(seq 100); do [ -e "$Dir/uninstall.exe" ] || break; sleep 0.2; done
sleep 1
check "the uninstaller removes the programs" no "$([ -e "$Dir/tavrelo.exe" ] || [ -e "$Dir/tavrelo-cli.exe" ] && echo yes || echo no)"
check "and their folder" no "$([ -d "$Dir" ] && echo yes || echo no)"
check "and the shortcut" no "$([ -n "$Shortcut" ] && [ -e "$Shortcut" ] && echo yes || echo no)"
check "and its Add/Remove Programs entry" "" "$(regvalue DisplayName)"
check "but never the user's counter file" yes "$([ -n "$Counter" ] && [ -f "$Counter" ] && echo yes)"
[ "$failures" -eq 0 ]
