#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The banner stays above the other windows: under a window manager (openbox)
# without a timer raising it, because the window manager's stacking list tells
# of a window mapped over it; on an X server with none, through the marquee's
# tick.  It says it has no frame.
# Usage: stacking_test.sh <tavrelo> <probe>
set -u
program=$(realpath "$1") probe=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
skip=77
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
command -v xmessage >/dev/null || { echo "SKIP: xmessage is not installed (Debian package x11-utils)"; exit $skip; }
wm=${3:-}
[ -z "$wm" ] || command -v "$wm" >/dev/null || { echo "SKIP: $wm is not installed"; exit $skip; }
work=$(mktemp -d)
xvfb_pid="" app_pid="" cover_pid="" wm_pid=""
cleanup() {
  for p in $cover_pid $app_pid $wm_pid $xvfb_pid; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

start_xvfb 1024x768x24
if [ -n "$wm" ]; then
  "$wm" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$wm did not start"
fi
mkdir "$work/run"
printf '05/03/2003 21:07:45\r\n7384\r\n20\r\n' >"$work/run/decompte_internet.log"
printf '15\r\n' >"$work/run/jour_raz.txt"
(cd "$work/run" && exec "$program" >"$work/app.log" 2>&1) &
app_pid=$!
"$probe" wait "$app_pid" Tavrelo 10000 || fail "the banner was not mapped: $(cat "$work/app.log")"
banner=$(xwininfo -root -children | awk '/"Tavrelo": \("tavrelo"/ {print $1; exit}')
[ -n "$banner" ] || fail "no banner among the root's children"
# The banner says it has no frame, which no window manager writes on a window it does not manage: without
# it, Qt walks the window tree at each step of the marquee to find one.
extents=$(xprop -id "$banner" _NET_FRAME_EXTENTS)
[ "$extents" = "_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0" ] || fail "the banner's frame extents: $extents"

# xwininfo lists the root's children top first.
top_of() { xwininfo -root -children | awk -v a="$1" -v b="$2" '$1 == a || $1 == b {print $1; exit}'; }
# Map a window at Geometry over the banner and wait until the banner is above it again.
cover_with() {
  local geometry=$1 what=$2
  xmessage -geometry "$geometry" "$what" 2>/dev/null &
  cover_pid=$!
  cover=""
  for _ in $(seq 50); do
    cover=$(xwininfo -root -tree | awk -v what="$what" '/"xmessage": \("xmessage"/ {print $1; exit}')
    [ -n "$cover" ] && break
    sleep 0.1
  done
  [ -n "$cover" ] || fail "the covering window ($what) never appeared"
  # Under a window manager, the root's child that holds it is its frame.
  while :; do
    parent=$(xwininfo -tree -id "$cover" | awk '/Parent window id/ {print $4; exit}')
    root=$(xwininfo -root | awk '/Window id/ {print $4; exit}')
    [ "$parent" = "$root" ] && break
    cover=$parent
  done
  for _ in $(seq 50); do
    [ "$(top_of "$banner" "$cover")" = "$banner" ] && break
    sleep 0.1
  done
  [ "$(top_of "$banner" "$cover")" = "$banner" ] ||
    fail "the banner stayed below the window mapped over it ($what): $(xwininfo -root -children)"
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null
  cover_pid=""
}
# A window over the whole banner, then a strip over the top of the screen that covers only part of what
# the tucked banner shows: the X server tells of the first by the banner's visibility, not of the second.
cover_with 1024x400+0+0 "au-dessus du bandeau"
cover_with 1024x12+0+0 "sur une partie du bandeau"

# The marquee moves the banner one pixel a step along the top edge, from where Qt last saw it: the
# X server's place and Qt's stay the same, step after step (the marquee wraps only near the right edge).
banner_place() { xwininfo -id "$banner" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'; }
read -r start top < <(banner_place)
[ "$top" = -48 ] || fail "the banner is not tucked at the top edge: $start $top"
[ "$start" -lt 600 ] || fail "the banner is already near the right edge: $start"
for _ in $(seq 50); do
  read -r x y < <(banner_place)
  [ "$y" = -48 ] || fail "the banner left the top edge: $x $y"
  [ "$x" -ge "$start" ] && [ $((x - start)) -le 100 ] || fail "the banner jumped from $start to $x"
  [ $((x - start)) -ge 5 ] && break
  sleep 0.1
done
[ $((x - start)) -ge 5 ] || fail "the banner did not move: $start to $x"

# With no window manager, a window that covers nothing the banner shows leaves it where it is: no timer
# raises the banner.  Five steps of the marquee go by first.
if [ -z "$wm" ]; then
  xmessage -geometry 300x100+0+600 "sous le bandeau" 2>/dev/null &
  cover_pid=$!
  cover=""
  for _ in $(seq 50); do
    cover=$(xwininfo -root -tree | awk '/"xmessage": \("xmessage"/ {print $1; exit}')
    [ -n "$cover" ] && break
    sleep 0.1
  done
  [ -n "$cover" ] || fail "the window below the banner's shape never appeared"
  read -r start _ < <(banner_place)
  for _ in $(seq 50); do
    read -r x _ < <(banner_place)
    [ $((x - start)) -ge 5 ] && break
    sleep 0.1
  done
  [ "$(top_of "$banner" "$cover")" = "$cover" ] ||
    fail "the banner was raised over a window that covers nothing it shows: $(xwininfo -root -children)"
fi
echo PASS
