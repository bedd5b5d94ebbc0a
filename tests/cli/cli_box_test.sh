#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A directory the program refuses, with a display there: the French error on
# stderr and in a box titled Tavrelo, then a non-zero exit once it is closed.
# Usage: cli_box_test.sh <tavrelo>
set -u
program=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
skip=77
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed"; exit $skip; }
# One desktop or namespace suite at a time on this machine.
hold_suite_lock "$@"
work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 800x600x24
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

cd "$work"
"$program" --directory "$work/absent" >"$work/out" 2>"$work/err" &
app_pid=$!
box=""
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Tavrelo$' 2>/dev/null | head -n1)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no box titled Tavrelo; stderr: $(cat "$work/err")"
grep -qF "« $work/absent » n'existe pas" "$work/err" || fail "stderr says: $(cat "$work/err")"
# The box closes on the key press, so the key release may find no window.
xdotool key --window "$box" Return 2>/dev/null
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program is still running after its box was closed"
wait "$app_pid"
status=$? app_pid=""
[ "$status" -eq 1 ] || fail "status $status, not 1"
[ ! -e "$work/absent" ] || fail "the refused directory was created"
[ "$(ls -A "$work")" = "$(printf 'display\nerr\nout\nxvfb.log')" ] || fail "files were created: $(ls -A "$work")"
echo "PASS: a refused directory is shown in a box"
