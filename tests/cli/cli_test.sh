#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program driven as a process: each option and its exit status, the
# status report against fixture directories (its JSON parsed, never compared
# as text), the directories it keeps its files in, the start from the desktop
# menu, and a start without any display.
# Usage: cli_test.sh <tavrelo> <version> <source directory>
set -u
program=$(realpath "$1") version=$2 source=$(realpath "$3")
json="$source/tests/cli/status_json.py"
work=$(mktemp -d)
chmod 755 "$work"
menu_pid=""
cleanup() {
  [ -n "$menu_pid" ] && kill -KILL "$menu_pid" 2>/dev/null
  wait 2>/dev/null
  chmod -R u+rwx "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
contains() { case "$1" in *"$2"*) return 0 ;; esac; return 1; }
# Run the program with no display at all; sets status, out and err.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
# Run it as the desktop would start, on the offscreen platform.
run_gui() {
  env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
expect_status() { [ "$status" -eq "$1" ] || fail "$2: status $status, not $1 (stderr: $err)"; }
# Everything about a directory's entries: names, sizes, modes, times and contents.
snapshot() { (cd "$1" && find . -printf '%p %s %m %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
# Read a key of the status object in $out.
key() { printf '%s' "$out" | python3 "$json" "$@"; }

# -- help, version and usage errors, with no display
run --help
expect_status 0 "--help"
for option in --directory --user-data --link --status --json --help --version; do
  contains "$out" "$option" || fail "--help does not name $option"
done
[ -z "$err" ] || fail "--help writes on stderr: $err"

run --version
expect_status 0 "--version"
contains "$out" "Version $version" || fail "--version prints '$out', without Version $version"
[ "$(printf '%s\n' "$out" | head -n1)" = Tavrelo ] || fail "--version does not start with the product name"
[ "$(printf '%s\n' "$out" | sed -n 4p)" = "Licence : GPL-3.0-or-later" ] || fail "--version does not name the licence: '$out'"

for args in "--bogus" "--directory" "--status --directory" "stray" "--status --help" "--json" "--link"; do
  # shellcheck disable=SC2086
  run $args
  expect_status 2 "usage error '$args'"
  [ -z "$out" ] || fail "usage error '$args' writes on stdout: $out"
  contains "$err" "tavrelo --help" || fail "usage error '$args' says: $err"
done

# -- the status report against fixture directories
fixture() { # name, counter file bytes, reset-day file bytes (empty: no file)
  mkdir -p "$work/$1"
  [ -n "$2" ] && printf "$2" >"$work/$1/decompte_internet.log"
  [ -n "$3" ] && printf "$3" >"$work/$1/jour_raz.txt"
  return 0
}
fixture normal '05/03/2003 21:07:45\r\n7384\r\n20\r\n' '5\r\n'
fixture first '12/11/2026 08:00:00\r\n0\r\n0\r\n' ''
fixture odd 'le 05/03/2003 "cit\xe9" \\ \t\r\n2147483647\r\n7\r\n' '28\r\n'
fixture damaged2 '05/03/2003 21:07:45\r\nabc\r\n20\r\n' '5\r\n'
fixture damaged3 '05/03/2003 21:07:45\r\n100\r\n' ''
fixture damagedday '05/03/2003 21:07:45\r\n100\r\n3\r\n' 'quinze\r\n'
mkdir "$work/empty"

# name | start as JSON | counted_seconds | plan_hours | reset_day
while IFS='|' read -r name start seconds plan day; do
  before=$(snapshot "$work/$name")
  run --status --json --directory "$work/$name"
  expect_status 0 "--status --json in $name"
  [ "$(key start)" = "$start" ] || fail "$name: start is $(key start), not $start"
  [ "$(key counted_seconds)" = "$seconds" ] || fail "$name: counted_seconds is $(key counted_seconds)"
  [ "$(key plan_hours)" = "$plan" ] || fail "$name: plan_hours is $(key plan_hours)"
  [ "$(key reset_day)" = "$day" ] || fail "$name: reset_day is $(key reset_day)"
  key link_up >/dev/null || fail "$name: the object does not parse: $out"
  [ "$(key lo ipv4)" = '"127.0.0.1"' ] || fail "$name: lo is not 127.0.0.1 in $out"
  [ "$before" = "$(snapshot "$work/$name")" ] || fail "--status changed the directory $name"
done <<'CASES'
normal|"05/03/2003 21:07:45"|7384|20|5
first|"12/11/2026 08:00:00"|0|0|null
odd|"le 05/03/2003 \"cité\" \\ \t"|2147483647|7|28
CASES

# From the directory itself, as text.
cd "$work/normal"
run --status
cd "$work"
expect_status 0 "--status as text"
for part in "2h3m4s, depuis 05/03/2003 21:07:45" "20 h, 10,2 % utilisés" "R.A.Z. : 5" "Liaison : " "lo : Loopback lo"; do
  contains "$out" "$part" || fail "--status text lacks '$part': $out"
done

# A damaged file: the program's own text, status 1, no crash, nothing written.
while IFS='|' read -r name text; do
  before=$(snapshot "$work/$name")
  run --status --json --directory "$work/$name"
  expect_status 1 "damaged $name"
  [ -z "$out" ] || fail "damaged $name writes on stdout: $out"
  contains "$err" "$text" || fail "damaged $name says '$err', not '$text'"
  [ "$before" = "$(snapshot "$work/$name")" ] || fail "--status changed the damaged directory $name"
done <<'CASES'
damaged2|tavrelo : 'abc' n'est pas une valeur entière correcte.
damaged3|tavrelo : '' n'est pas une valeur entière correcte.
damagedday|tavrelo : 'quinze' n'est pas une valeur entière correcte.
CASES
# Files that are not what they seem: an answer within seconds (the timeout
# only keeps a blocked read from hanging the suite), status 1, the error.
odd() {
  mkdir -p "$work/odd-$1"
  printf '05/03/2003 21:07:45\r\n7384\r\n20\r\n' >"$work/odd-$1/decompte_internet.log"
  printf '5\r\n' >"$work/odd-$1/jour_raz.txt"
}
odd fifo-counter && rm "$work/odd-fifo-counter/decompte_internet.log" && mkfifo "$work/odd-fifo-counter/decompte_internet.log"
odd fifo-day && rm "$work/odd-fifo-day/jour_raz.txt" && mkfifo "$work/odd-fifo-day/jour_raz.txt"
odd zero-counter && ln -sf /dev/zero "$work/odd-zero-counter/decompte_internet.log"
odd zero-day && ln -sf /dev/zero "$work/odd-zero-day/jour_raz.txt"
odd huge-counter && truncate -s 2G "$work/odd-huge-counter/decompte_internet.log"
odd huge-day && truncate -s 2G "$work/odd-huge-day/jour_raz.txt"
while IFS='|' read -r name text; do
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY "$program" --status --directory "$work/odd-$name" >"$work/out" 2>"$work/err"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  [ "$status" -ne 124 ] || fail "--status with $name blocked"
  expect_status 1 "--status with $name"
  contains "$err" "$text" || fail "--status with $name says '$err', not '$text'"
done <<'CASES'
fifo-counter|tavrelo : Erreur E/S 22.
fifo-day|tavrelo : Erreur E/S 22.
zero-counter|tavrelo : Erreur E/S 22.
zero-day|tavrelo : Erreur E/S 22.
huge-counter|tavrelo : Erreur E/S 27.
huge-day|tavrelo : Erreur E/S 27.
CASES

run --status --directory "$work/empty"
expect_status 1 "--status without a counter file"
contains "$err" "Fichier introuvable" || fail "--status without a counter file says: $err"
[ -z "$(ls -A "$work/empty")" ] || fail "--status created files: $(ls -A "$work/empty")"
run --status --directory "$work/absent"
expect_status 1 "--status in a missing directory"
contains "$err" "n'existe pas" || fail "--status in a missing directory says: $err"

# -- directories the desktop program refuses, before any window
cd "$work/empty"
run_gui --directory "$work/absent"
expect_status 1 "start in a missing directory"
contains "$err" "« $work/absent » n'existe pas" || fail "start in a missing directory says: $err"
[ ! -e "$work/absent" ] && [ -z "$(ls -A "$work/empty")" ] || fail "a refused start created files"
mkdir "$work/readonly"
chmod 555 "$work/readonly"
as_user=() as_program=$program
if [ "$(id -u)" -eq 0 ]; then
  # Root writes anywhere: the start runs as nobody, from a copy of the
  # program in the scratch directory (mode 755), since the build directory
  # may sit under a private home (mode 0700) that nobody cannot enter.
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  as_program="$work/tavrelo"
  cp "$program" "$as_program"
  chmod 755 "$as_program"
fi
"${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME=/nonexistent \
  "$as_program" --directory "$work/readonly" >"$work/out" 2>"$work/err"
status=$? err=$(cat "$work/err")
expect_status 1 "start in a read-only directory"
contains "$err" "ne peut pas être écrit" || fail "start in a read-only directory says: $err"
[ -z "$(ls -A "$work/readonly")" ] || fail "a refused start wrote into the read-only directory"
env -u HOME -u XDG_DATA_HOME -u DISPLAY QT_QPA_PLATFORM=offscreen "$program" --user-data >"$work/out" 2>"$work/err"
status=$? err=$(cat "$work/err")
expect_status 1 "--user-data without HOME"
contains "$err" "XDG_DATA_HOME" || fail "--user-data without HOME says: $err"
cd "$work"

# -- no display: a plain message and the Xvfb line of the README, not an abort
xvfb_line='xvfb-run -a -s "-screen 0 1024x768x24" tavrelo'
grep -qF "$xvfb_line" "$source/README.md" || fail "the README does not hold: $xvfb_line"
for args in "" "--directory $work/normal" "--user-data"; do
  # shellcheck disable=SC2086
  run $args
  expect_status 1 "no display with '$args'"
  contains "$err" "session graphique" || fail "no display with '$args' says: $err"
  contains "$err" "$xvfb_line" || fail "no display with '$args' lacks the Xvfb line: $err"
done

# A display that is named but does not answer: the same message, no abort.
DISPLAY=:99.7 WAYLAND_DISPLAY= "$program" >"$work/out" 2>"$work/err"
status=$? err=$(cat "$work/err")
expect_status 1 "a display that does not answer"
contains "$err" "« :99.7 » ne répond pas" && contains "$err" "$xvfb_line" ||
  fail "a display that does not answer says: $err"

# -- the start from the desktop menu: from /, with a scratch HOME
for variant in home xdg; do
  home="$work/home-$variant"
  mkdir "$home"
  if [ "$variant" = home ]; then data="$home/.local/share/tavrelo" xdg=""; else data="$work/xdg/deep/tavrelo" xdg="$work/xdg/deep"; fi
  litter_before=$(ls -A /)
  (cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$xdg" QT_QPA_PLATFORM=offscreen \
    "$program" --user-data) >"$work/menu.log" 2>&1 &
  menu_pid=$!
  for _ in $(seq 150); do [ -s "$data/decompte_internet.log" ] && break; sleep 0.1; done
  if [ ! -s "$data/decompte_internet.log" ]; then
    fail "menu start ($variant): no counter file in $data: $(cat "$work/menu.log")"
  else
    [ "$(stat -c %a "$data")" = 700 ] || fail "menu start ($variant): $data has mode $(stat -c %a "$data")"
    # The status works while the program runs, from elsewhere.
    out=$(cd "$work" && env -u DISPLAY HOME="$home" XDG_DATA_HOME="$xdg" "$program" --status --json --user-data)
    [ "$(key counted_seconds)" = 0 ] && [ "$(key plan_hours)" = 1 ] ||
      fail "menu start ($variant): --status of the running program: $out"
  fi
  [ "$litter_before" = "$(ls -A /)" ] || fail "menu start ($variant) left files in /"
  kill -TERM "$menu_pid"
  wait "$menu_pid"
  status=$? menu_pid=""
  [ "$status" -eq 0 ] || fail "menu start ($variant): status $status after SIGTERM: $(cat "$work/menu.log")"
done

# --history and --watch over a directory with a journal, without a display.
hist="$work/history"
mkdir "$hist"
printf '05/12/2026 09:00:00\r\n3600\r\n50\r\n' >"$hist/decompte_internet.log"
printf '5\r\n' >"$hist/jour_raz.txt"
PYTHONPATH="$source/tests/lib" python3 - "$hist/historique_internet.log" <<'PY'
import sys, journal_lines
journal_lines.write(sys.argv[1], ["R 2026-12-05T09:00:00", "S 1 2026-12-13T23:59:00 0 wan0",
                                  "P 1 0000003600 00000000000000000100 00000000000000000020", "I 1 3600 0 3600", "F 1"])
PY
run --history --json --directory "$hist"
expect_status 0 "--history --json"
days=$(printf '%s' "$out" | python3 -c 'import json,sys; h=json.load(sys.stdin); print(" ".join("%s=%d" % (d["date"], d["seconds"]) for d in h["days"]), h["months"][0]["month"], h["months"][0]["seconds"])')
[ "$days" = "2026-12-13=60 2026-12-14=3540 2026-12 3600" ] || fail "--history --json: $days from $out"
run --history --directory "$hist"
expect_status 0 "--history"
contains "$out" "14/12/2026" || fail "--history text: $out"
env -u DISPLAY "$program" --watch --json --directory "$hist" 2>"$work/err" | head -n 2 >"$work/watch"
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || fail "--watch --json: status $status once its reader went away ($(cat "$work/err"))"
[ "$(wc -l <"$work/watch")" -eq 2 ] || fail "--watch printed $(wc -l <"$work/watch") lines, not 2"
out=$(head -n1 "$work/watch")
[ "$(printf '%s' "$out" | python3 -c 'import json,sys; s=json.load(sys.stdin); print(s["class"], s["percentage"], s["pace"]["term_end"])')" = "disconnected 2 2027-01-05" ] ||
  fail "--watch --json line: $out"
run --history --watch
expect_status 2 "--history with --watch"

[ "$failures" -eq 0 ] && echo "PASS: the command line" && exit 0
echo "$failures failures"
exit 1
