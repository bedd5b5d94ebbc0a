#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A connected program that is stopped for 10 s and then continued counts
# those 10 s: the real program on Xvfb in a network namespace whose wan0 is
# one end of a veth pair, the other end in a second namespace standing for
# the provider; the state marker is read from the screen and the count from
# the counter file.  Usage: stall_test.sh <tavrelo> <XWindowProbe> <XPeek>
set -u
program=$(realpath "$1") probe=$(realpath "$2") peek=$(realpath "$3")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
skip=77
stall=10
[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit $skip; }
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
begin_namespace_run stall stisp

make_wan_link "$ns" "$isp"
start_xvfb 1024x768x24 "$ns"
mkdir "$work/run"
cd "$work/run"
printf '1\r\n' >jour_raz.txt

ip netns exec "$ns" "$program" >"$work/out.log" 2>&1 &
app_pid=$!
inns "$probe" wait "$app_pid" Tavrelo 10000 || fail "the banner was not mapped"
banner_x() { inns "$probe" shape "$app_pid" Tavrelo | head -n1 | cut -d' ' -f1; }
# The tip of the tongue: the state marker at (40, 74) of the banner, tucked at y -48.
tip_colour() { inns "$peek" pixel $(($(banner_x) + 45)) 34; }
wait_tip() { # colour, tenths of a second
  for _ in $(seq "$2"); do [ "$(tip_colour)" = "$1" ] && return 0; sleep 0.1; done
  return 1
}
line2() { tr -d '\r' <decompte_internet.log | sed -n 2p; }
red=FF0000 green=008000

wait_tip "$green" 30 || fail "with no default route the tip is $(tip_colour), not green"
before=$(line2)
ip -n "$ns" route add default via 192.0.2.1 dev wan0
wait_tip "$red" 25 || fail "with a default route the tip is $(tip_colour), not red"
up_at=$(date +%s.%N)
sleep 2
kill -STOP "$app_pid"
sleep "$stall"
kill -CONT "$app_pid"
sleep 2
ip -n "$ns" route del default
wait_tip "$green" 25 || fail "without the route the tip stays $(tip_colour)"
down_at=$(date +%s.%N)
seconds=$(awk -v a="$up_at" -v b="$down_at" 'BEGIN { printf "%d", b - a + 0.5 }')
added=$(($(line2) - before))
# The fold-in adds the dead time, 10, to the connected seconds.
[ $((added - 10 - seconds)) -ge -1 ] && [ $((added - 10 - seconds)) -le 1 ] ||
  fail "after $seconds s connected, $stall of them stopped, the fold-in added $added s (expected $((seconds + 10)) ± 1)"
kill -TERM "$app_pid"
wait "$app_pid"
app_pid=""
echo "PASS: $seconds s connected with $stall s stopped counted as $added s, dead time included"
