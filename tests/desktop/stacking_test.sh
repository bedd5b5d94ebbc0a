#!/usr/bin/env bash
# The banner stays above the other windows without a timer raising it: on an
# X server with no window manager, a window mapped over it is answered by a
# raise, because the root tells of each window mapped or restacked.
# Usage: stacking_test.sh <tavrelo> <probe>
set -u
program=$(realpath "$1") probe=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
skip=77
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed (Debian package x11-utils)"; exit $skip; }
work=$(mktemp -d)
xvfb_pid="" app_pid="" cover_pid=""
cleanup() {
  for p in $cover_pid $app_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1024x768x24
mkdir "$work/run"
printf '05/03/2003 21:07:45\r\n7384\r\n20\r\n' >"$work/run/decompte_internet.log"
printf '15\r\n' >"$work/run/jour_raz.txt"
(cd "$work/run" && exec "$program" >"$work/app.log" 2>&1) &
app_pid=$!
"$probe" wait "$app_pid" Tavrelo 10000 || fail "the banner was not mapped: $(cat "$work/app.log")"
banner=$(xwininfo -root -children | awk '/"Tavrelo": \("tavrelo"/ {print $1; exit}')
[ -n "$banner" ] || fail "no banner among the root's children"

# xwininfo lists the root's children top first.
top_of() { xwininfo -root -children | awk -v a="$1" -v b="$2" '$1 == a || $1 == b {print $1; exit}'; }
xmessage -geometry 1024x400+0+0 "au-dessus du bandeau" 2>/dev/null &
cover_pid=$!
cover=""
for _ in $(seq 50); do
  cover=$(xwininfo -root -children | awk '/"xmessage"/ {print $1; exit}')
  [ -n "$cover" ] && break
  sleep 0.1
done
[ -n "$cover" ] || fail "the covering window never appeared"
for _ in $(seq 50); do
  [ "$(top_of "$banner" "$cover")" = "$banner" ] && break
  sleep 0.1
done
[ "$(top_of "$banner" "$cover")" = "$banner" ] || fail "the banner stayed below the window mapped over it: $(xwininfo -root -children)"
echo PASS
