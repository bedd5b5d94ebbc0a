#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The status report on a real link: a network namespace whose wan0 is one end
# of a veth pair, the other end in a second namespace standing for the
# provider (192.0.2.1, a test address).  Without a default route the link
# counts as down; with one over wan0 it counts as up, and traffic sent during
# the measured second shows in wan0's rates.  The JSON is parsed, never
# compared as text.
# Usage: cli_netns_test.sh <tavrelo> <source directory>
set -u
program=$(realpath "$1") source=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
json="$source/tests/cli/status_json.py"
skip=77
[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit $skip; }
# One namespace or desktop suite at a time on this machine.
hold_suite_lock "$@"
ns=tavrelo-cli-$$ isp=tavrelo-cisp-$$
ip netns add "$ns" 2>/dev/null || { echo "SKIP: network namespaces are not allowed here"; exit $skip; }
work=$(mktemp -d)
cleanup() {
  wait 2>/dev/null
  ip netns del "$ns" 2>/dev/null
  ip netns del "$isp" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
key() { printf '%s' "$out" | python3 "$json" "$@"; }
status_json() {
  out=$(ip netns exec "$ns" env -u DISPLAY "$program" --status --json --directory "$work") ||
    fail "--status --json in the namespace failed"
}

make_wan_link "$ns" "$isp"
printf '05/03/2003 21:07:45\r\n7384\r\n20\r\n' >"$work/decompte_internet.log"

# No default route: connected-state query says no, whatever wan0 is.
status_json
[ "$(key link_up)" = false ] || fail "without a default route link_up is $(key link_up)"
[ "$(key wan0 ipv4)" = '"192.0.2.2"' ] || fail "wan0's address is $(key wan0 ipv4)"
case "$(key wan0 description)" in *wan*) ;; *) fail "wan0's description $(key wan0 description) names no WAN" ;; esac
[ "$(key counted_seconds)" = 7384 ] || fail "counted_seconds is $(key counted_seconds)"

# A default route over wan0: the link counts as up.
ip -n "$ns" route add default via 192.0.2.1 dev wan0
# Send for longer than the measured second, so that second sees traffic.
ip netns exec "$ns" bash -c 'for i in $(seq 150); do echo tavrelo >/dev/udp/192.0.2.1/9; sleep 0.01; done' \
  2>/dev/null &
status_json
wait
[ "$(key link_up)" = true ] || fail "with a default route over wan0 link_up is $(key link_up)"
tx=$(key wan0 tx_bytes_per_s)
[ "$tx" -gt 0 ] 2>/dev/null || fail "wan0 sent during the measured second, but tx_bytes_per_s is $tx"

# Naming another link as the plan's: wan0's route no longer counts.
out=$(ip netns exec "$ns" env -u DISPLAY "$program" --status --json --directory "$work" --link ppp9) ||
  fail "--status --link ppp9 failed"
[ "$(key link_up)" = false ] || fail "with --link ppp9 the route over wan0 still counts"

# The same route over a link that is no WAN adapter: down again.
ip -n "$ns" link set wan0 down
ip -n "$ns" link set wan0 name eth7
ip -n "$ns" link set eth7 up
ip -n "$ns" route replace default via 192.0.2.1 dev eth7
status_json
[ "$(key link_up)" = false ] || fail "with the default route over eth7 link_up is $(key link_up)"
[ "$(key eth7 ipv4)" = '"192.0.2.2"' ] || fail "eth7's address is $(key eth7 ipv4)"
# Unless the user names it as the plan's link.
out=$(ip netns exec "$ns" env -u DISPLAY "$program" --status --json --directory "$work" --link eth7) ||
  fail "--status --link eth7 failed"
[ "$(key link_up)" = true ] || fail "with --link eth7 the route over eth7 does not count"
case "$(key eth7 description)" in *WAN*) ;; *) fail "eth7 named by --link is described $(key eth7 description)" ;; esac

[ "$failures" -eq 0 ] && echo "PASS: the status report in a network namespace" && exit 0
echo "$failures failures"
exit 1
