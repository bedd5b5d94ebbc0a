#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start the program RUNS times on a 10 MB junk counter file while two CPU hogs
# run, ending each start with SIGTERM after a random delay of 0 to 2.5 s, and
# report the exit statuses.  Runs that end on anything but status 0, or print
# a sanitizer report or "terminate called", keep their directory, log and core
# under the work directory.  Build with -DTAVRELO_SANITIZE=ON to run it under
# the sanitizers.  Run it alone, not beside another desktop or namespace test.
# Usage: startup_under_load.sh <tavrelo> <runs> [offscreen|xcb]
set -u
program=$(realpath "$1") runs=$2 platform=${3:-xcb}
out=$(mktemp -d)
head -c 10M /dev/urandom >"$out/junk-random"
head -c 10M /dev/zero | tr '\0' 'x' >"$out/junk-text"
ulimit -c unlimited
hogs=() xvfb=""
cleanup() { kill "${hogs[@]}" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; }
trap cleanup EXIT
for _ in 1 2; do (while :; do :; done) & hogs+=($!); done
if [ "$platform" = xcb ]; then
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$out/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$out/display")"
fi
export QT_QPA_PLATFORM=$platform ASAN_OPTIONS=abort_on_error=1:disable_coredump=0:detect_leaks=0 \
  UBSAN_OPTIONS=print_stacktrace=1
declare -A statuses
started=$(date +%s)
for i in $(seq "$runs"); do
  run="$out/run$i"
  mkdir "$run" && cd "$run" || exit 1
  # Odd runs: one 10 MB line of text; even runs: random bytes.
  if [ $((i % 2)) = 0 ]; then cp "$out/junk-random" decompte_internet.log; else cp "$out/junk-text" decompte_internet.log; fi
  printf '1\r\n' >jour_raz.txt
  "$program" >log 2>&1 &
  pid=$!
  delay=$(awk -v r=$RANDOM 'BEGIN { printf "%.2f", (r % 250) / 100 }')
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && { echo "run $i: alive 10 s after SIGTERM"; kill -KILL "$pid"; }
  wait "$pid"
  status=$?
  statuses[$status]=$((${statuses[$status]:-0} + 1))
  cd "$out" || exit 1
  if [ "$status" != 0 ] || grep -q -E "ERROR: AddressSanitizer|runtime error|terminate called" "$run/log"; then
    echo "run $i: status $status after ${delay} s, kept in $run"
  else
    rm -rf "$run"
  fi
done
echo "$runs runs in $(($(date +%s) - started)) s; exit statuses:"
for s in "${!statuses[@]}"; do echo "  $s: ${statuses[$s]}"; done
echo "work directory: $out"
