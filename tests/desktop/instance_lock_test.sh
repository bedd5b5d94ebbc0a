#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two instances of the program in one directory on a fresh Xvfb display: the
# second says, on stderr and in a box, that the first already runs for the
# directory, and ends with status 1 without touching a file; once the first
# is killed with SIGKILL, a new start runs.  Usage: instance_lock_test.sh <tavrelo> <probe>
set -u
program=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
probe=$(realpath "$2")
skip=77
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit $skip; }

work=$(mktemp -d)
xvfb_pid="" pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$work"/out*.log; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f"; done; exit 1; }

start_xvfb 1024x768x24

mkdir "$work/run"
cd "$work/run"
printf '1\r\n' >jour_raz.txt
# Every file of the directory with its size, time, mode and contents.
snapshot() { find . -printf '%p %s %T@ %m\n' | sort; md5sum ./* | sort; }
message='Tavrelo est déjà lancé pour le répertoire'

"$program" >"$work/out1.log" 2>&1 &
first=$!
pids+=("$first")
"$probe" wait "$first" Tavrelo 10000 || fail "the first instance did not map its banner"
for _ in $(seq 50); do [ -f decompte_internet.log ] && break; sleep 0.1; done
[ -f decompte_internet.log ] || fail "the first instance made no counter file"
before=$(snapshot)

# The second instance, with a screen: the message on stderr and in a box.
"$program" >"$work/out2.log" 2>&1 &
second=$!
pids+=("$second")
"$probe" wait "$second" Tavrelo 10000 || fail "the second instance showed no box"
grep -q "$message $PWD" "$work/out2.log" || fail "the second instance did not say why on stderr"
kill -0 "$second" 2>/dev/null || fail "the second instance ended before its box was closed"
xdotool key Return
for _ in $(seq 50); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
kill -0 "$second" 2>/dev/null && fail "the second instance did not end once its box was closed"
wait "$second"
rc=$?
[ "$rc" = 1 ] || fail "the second instance ended with status $rc, not 1"

# Without a screen to show a box on, it ends at once.
QT_QPA_PLATFORM=offscreen timeout 20 "$program" >"$work/out3.log" 2>&1
rc=$?
[ "$rc" = 1 ] || fail "the instance without a screen ended with status $rc, not 1"
grep -q "$message $PWD" "$work/out3.log" || fail "the instance without a screen did not say why"
[ "$(snapshot)" = "$before" ] || fail "a refused instance touched the directory: $(diff <(echo "$before") <(snapshot))"
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"

# A killed instance does not keep the next one out.
kill -KILL "$first"
wait "$first" 2>/dev/null
"$program" >"$work/out4.log" 2>&1 &
third=$!
pids+=("$third")
"$probe" wait "$third" Tavrelo 10000 || fail "no start after the first instance was killed"
sleep 1
kill -0 "$third" 2>/dev/null || fail "the start after the kill ended"
grep -q "$message" "$work/out4.log" && fail "the start after the kill was refused"
kill -TERM "$third"
wait "$third"
rc=$?
[ "$rc" = 0 ] || fail "the start after the kill ended with status $rc on SIGTERM"
echo "PASS: one instance per directory"
