# SPDX-License-Identifier: GPL-3.0-or-later
# Shell pieces the process tests share; source it, then call what you need.
# The caller keeps $work (a scratch directory) and a fail function.

# Re-run the calling script, with its arguments, under the suites' lock unless it holds it already: a
# desktop, wine or namespace suite never runs beside another.
hold_suite_lock() {
  if [ -z "${TAVRELO_SUITE_LOCK_HELD:-}" ]; then
    TAVRELO_SUITE_LOCK_HELD=1 exec flock /tmp/tavrelo-suite.lock "$0" "$@"
  fi
}

# Skip the suite (status 77) unless every command named is installed.
require_tools() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
}

# Start Xvfb (in network namespace $2 when given) at SIZE ($1, e.g. 1024x768x24);
# it picks a free display itself.  Sets xvfb_pid and exports DISPLAY and QT_QPA_PLATFORM=xcb.
start_xvfb() {
  local size=$1 ns=${2:-}
  local run=()
  [ -n "$ns" ] && run=(ip netns exec "$ns")
  "${run[@]}" Xvfb -displayfd 3 -noreset -screen 0 "$size" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
}

# Link namespace $1 to a provider namespace $2 (made here) through a veth named
# wan0 (192.0.2.2/24) whose peer isp0 holds 192.0.2.1; no route yet.  IPv6 is
# off in both, so only the test's own traffic moves the counters.
make_wan_link() {
  local ns=$1 isp=$2 n
  ip netns add "$isp"
  for n in "$ns" "$isp"; do
    ip netns exec "$n" sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1
  done
  ip -n "$ns" link set lo up
  ip -n "$ns" link add wan0 type veth peer name isp0 netns "$isp"
  ip -n "$ns" addr add 192.0.2.2/24 dev wan0
  ip -n "$ns" link set wan0 up
  ip -n "$isp" addr add 192.0.2.1/24 dev isp0
  ip -n "$isp" link set isp0 up
  ip -n "$isp" link set lo up
}

# End what a test started: the program ($app_pid, woken first in case it was
# stopped), Xvfb ($xvfb_pid), the namespaces $ns and $isp, and remove $work.
end_run() {
  [ -n "${app_pid:-}" ] && kill -CONT "$app_pid" 2>/dev/null && kill -KILL "$app_pid" 2>/dev/null
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "${ns:-}" ] && ip netns del "$ns" 2>/dev/null
  [ -n "${isp:-}" ] && ip netns del "$isp" 2>/dev/null
  rm -rf "$work"
}

# Begin a run of the real program in namespace tavrelo-$1-PID linked to the
# provider tavrelo-$2-PID: skip (status $skip) where namespaces are not allowed,
# make $work, end everything at exit, and give the run its fail (which shows
# the program's output, $work/out.log) and inns (run in the namespace).
begin_namespace_run() {
  ns=tavrelo-$1-$$ isp=tavrelo-$2-$$
  ip netns add "$ns" 2>/dev/null || { echo "SKIP: network namespaces are not allowed here"; exit $skip; }
  work=$(mktemp -d)
  xvfb_pid="" app_pid=""
  trap end_run EXIT
  fail() { echo "FAIL: $*"; [ -f "$work/out.log" ] && sed 's/^/  program: /' "$work/out.log"; exit 1; }
  inns() { ip netns exec "$ns" "$@"; }
}
