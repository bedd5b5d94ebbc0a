#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows console program under wine, driven as a process: its version
# from its own version resource, its status report on a counter directory
# written as on Linux (CR LF, code page 1252), and its error exits.
# Usage: win32_console_test.sh WINE_RUN TAVRELO_EXE VERSION SOURCE_DIR
set -uo pipefail
Run=$1 Exe=$2 Version=$3 Source=$4
Json="python3 $Source/tests/cli/status_json.py"
Dir=$(mktemp -d)
trap 'rm -rf "$Dir"' EXIT
failures=0
check() { # check WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}
# The directory as wine names it: drive Z: is the Linux root.
WinDir="Z:${Dir//\//\\}"

Out=$("$Run" "$Exe" --version)
check "--version exits 0" 0 $?
check "--version names the version of the resource" "Version $Version" "$(printf '%s\n' "$Out" | sed -n 2p | tr -d '\r')"
check "--version reads the credit in code page 1252" "Copyright l'équipe Tavrelo, 2003-2026" \
  "$(printf '%s\n' "$Out" | sed -n 3p | tr -d '\r')"

printf '05/03/2026 21:07:45 \xe9t\xe9\r\n7384\r\n10\r\n' >"$Dir/decompte_internet.log"
printf '15\r\n' >"$Dir/jour_raz.txt"
Before=$(cd "$Dir" && md5sum *)
Status=$("$Run" "$Exe" --status --json --directory "$WinDir")
check "--status --json exits 0" 0 $?
check "start" '"05/03/2026 21:07:45 été"' "$(printf '%s' "$Status" | $Json start)"
check "counted_seconds" 7384 "$(printf '%s' "$Status" | $Json counted_seconds)"
check "plan_hours" 10 "$(printf '%s' "$Status" | $Json plan_hours)"
check "reset_day" 15 "$(printf '%s' "$Status" | $Json reset_day)"
check "the loopback row of the Windows table" '["00-00-00-00-00-00", "127.0.0.1"]' \
  "$(printf '%s' "$Status" | python3 -c '
import json, sys
rows = [[i["mac"], i["ipv4"]] for i in json.load(sys.stdin)["interfaces"] if i["ipv4"] == "127.0.0.1"]
print(json.dumps(rows[0] if rows else None))')"
check "the directory is left as it was" "$Before" "$(cd "$Dir" && md5sum *)"

printf '05/03/2026 21:07:45\r\nabc\r\n10\r\n' >"$Dir/decompte_internet.log"
Err=$("$Run" "$Exe" --status --directory "$WinDir" 2>&1 >/dev/null)
check "a damaged counter exits 1" 1 $?
check "with the program's own text" "tavrelo : 'abc' n'est pas une valeur entière correcte." "$(printf '%s' "$Err" | tr -d '\r')"

"$Run" "$Exe" --bogus >/dev/null 2>&1
check "an unknown option exits 2" 2 $?
"$Run" "$Exe" --status --directory 'Z:\nonexistent\tavrelo' >/dev/null 2>&1
check "a missing directory exits 1" 1 $?

# Paths with letters beyond the ANSI code page: a user named Frédéric or Łukasz.
Named="$Dir/Frédéric Łukasz"
mkdir -p "$Named/data"
cp "$Exe" "$Named/tavrelo-cli.exe"
printf '05/03/2026 21:07:45\r\n42\r\n10\r\n' >"$Named/data/decompte_internet.log"
Out=$("$Run" "$Named/tavrelo-cli.exe" --version)
check "--version from a folder named Frédéric Łukasz reads its own resource" "Version $Version" \
  "$(printf '%s\n' "$Out" | sed -n 2p | tr -d '\r')"
WinNamed="Z:${Named//\//\\}\\data"
Status=$("$Run" "$Named/tavrelo-cli.exe" --status --json --directory "$WinNamed")
check "--status in a folder named Frédéric Łukasz" 42 "$(printf '%s' "$Status" | $Json counted_seconds)"

# --user-data is the known folder AppData\Roaming\Tavrelo of the wine user.
Roaming=$(WINEDEBUG=-all "$Run" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
UnixRoaming=$(WINEDEBUG=-all "$Run" winepath -u "$Roaming" 2>/dev/null | tr -d '\r')
if [ -n "$UnixRoaming" ]; then
  mkdir -p "$UnixRoaming/Tavrelo"
  printf '05/03/2026 21:07:45\r\n77\r\n10\r\n' >"$UnixRoaming/Tavrelo/decompte_internet.log"
  Status=$("$Run" "$Exe" --status --json --user-data)
  check "--user-data reads AppData\\Roaming\\Tavrelo" 77 "$(printf '%s' "$Status" | $Json counted_seconds)"
  rm -rf "$UnixRoaming/Tavrelo"
else
  check "wine names the AppData folder" "a folder" ""
fi

[ "$failures" -eq 0 ]
