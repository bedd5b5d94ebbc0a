#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The journal on the real program: connected on wan0 in a network namespace
# (the other end of a veth pair standing for the provider), --watch --json
# read while the program runs on the same directory, then SIGKILL while
# connected; the next start folds the session in: line 2 of the counter
# file grows by the connected seconds and the 10 s of dead time, at most 2 s
# lost.  Usage: journal_kill_test.sh <tavrelo> <XWindowProbe>
set -u
program=$(realpath "$1") probe=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../lib/harness.sh"
skip=77
[ "$(id -u)" -eq 0 ] || { echo "SKIP: network namespaces need root"; exit $skip; }
# One namespace or desktop suite at a time on this machine.
hold_suite_lock "$@"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (Debian package xvfb)"; exit $skip; }
begin_namespace_run jkill jkisp
line2() { tr -d '\r' <decompte_internet.log | sed -n 2p; }
json_key() { python3 -c 'import json,sys; v=json.loads(sys.stdin.readline()); print(json.dumps(v[sys.argv[1]]))' "$1"; }

make_wan_link "$ns" "$isp"
start_xvfb 1024x768x24 "$ns"
mkdir "$work/run"
cd "$work/run"
printf '1\r\n' >jour_raz.txt
printf '05/12/2026 09:00:00\r\n1000\r\n50\r\n' >decompte_internet.log

ip netns exec "$ns" "$program" >"$work/out.log" 2>&1 &
app_pid=$!
inns "$probe" wait "$app_pid" Tavrelo 10000 || fail "the banner was not mapped"
# The first reload, which opens the journal, runs once the banner is on screen.
for _ in $(seq 100); do [ -f historique_internet.log ] && break; sleep 0.1; done
[ -f historique_internet.log ] || fail "no journal beside the counter file within 10 s of the banner"
before=$(line2)
ip -n "$ns" route add default via 192.0.2.1 dev wan0
# The journal's session line tells when the program counted the link up.
for _ in $(seq 50); do grep -q '^S ' historique_internet.log && break; sleep 0.1; done
grep -q '^S ' historique_internet.log || fail "no session started in the journal"
up_at=$(date +%s.%N)

# --watch --json on the same directory while the program runs: it takes no
# lock, reads whole states, and ends with status 0 when its reader goes away.
inns "$program" --watch --json --directory "$work/run" 2>"$work/watch.err" | head -n 3 >"$work/watch.out"
watch_status=${PIPESTATUS[0]}
[ "$watch_status" -eq 0 ] || fail "--watch ended with $watch_status once its reader went away: $(cat "$work/watch.err")"
[ "$(wc -l <"$work/watch.out")" -eq 3 ] || fail "--watch printed $(wc -l <"$work/watch.out") lines, not 3"
class=$(tail -n1 "$work/watch.out" | json_key class)
[ "$class" = '"connected"' ] || fail "--watch says $class while connected: $(tail -n1 "$work/watch.out")"
session=$(tail -n1 "$work/watch.out" | json_key session_seconds)
[ "$session" != null ] && [ "$session" -ge 11 ] || fail "--watch sees no open session ($session)"
kill -0 "$app_pid" || fail "the program ended while --watch ran"

sleep 5
kill -KILL "$app_pid"
killed_at=$(date +%s.%N)
wait "$app_pid" 2>/dev/null
app_pid=""
[ "$(line2)" = "$before" ] || fail "the counter changed before the restart"
seconds=$(awk -v a="$up_at" -v b="$killed_at" 'BEGIN { printf "%d", b - a }')

# Restart with the link down: the start folds the killed run's session in.
ip -n "$ns" route del default
ip netns exec "$ns" "$program" >"$work/out.log" 2>&1 &
app_pid=$!
inns "$probe" wait "$app_pid" Tavrelo 10000 || fail "the banner was not mapped after the restart"
for _ in $(seq 30); do [ "$(line2)" != "$before" ] && break; sleep 0.1; done
added=$(($(line2) - before))
expected=$((seconds + 10))
[ "$added" -ge $((expected - 2)) ] && [ "$added" -le $((expected + 1)) ] ||
  fail "after $seconds s connected and SIGKILL, the restart added $added s (expected $expected, at most 2 s lost)"
history=$(inns "$program" --history --json --directory "$work/run") || fail "--history --json failed"
hist_seconds=$(printf '%s\n' "$history" | python3 -c 'import json,sys; print(sum(d["seconds"] for d in json.load(sys.stdin)["days"]))')
[ "$hist_seconds" -eq "$added" ] || fail "the history counts $hist_seconds s, the counter grew by $added s"
kill -TERM "$app_pid"
wait "$app_pid"
app_pid=""
[ "$(($(line2) - before))" -eq "$added" ] || fail "the session was counted again at the end"
echo "PASS: $seconds s connected then SIGKILL counted as $added s at the next start (dead time included); --watch read it live"
