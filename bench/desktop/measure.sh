#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measure the running program against the bare baseline window on a fresh Xvfb
# display: the time from start to the main window being mapped, the idle CPU
# over 60 s and the peak resident memory. The program's own start-up marks
# (TAVRELO_STARTUP_TRACE) say where its time to the banner goes.
# All of them run on a private session bus, as in a desktop session; with BUS=none, on none, where each Qt
# start execs dbus-launch when its accessibility bridge first asks for the bus.
# With WM=openbox (or another window manager's command) each X server has that window manager too, as on a
# desktop.
# Usage: [RUNS=11] [BUS=none] [WM=openbox] bench/desktop/measure.sh [build-dir] [seconds]
set -euo pipefail
top="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
seconds=${2:-60}
program="$build/tavrelo"
baseline="$build/bench/desktop/tavrelo_baseline_window"
probe="$build/tests/desktop/XWindowProbe"
for f in "$program" "$baseline" "$probe"; do
  [ -x "$f" ] || { echo "missing $f: build the targets tavrelo, tavrelo_baseline_window and XWindowProbe" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
[ -z "${WM:-}" ] || command -v "${WM%% *}" >/dev/null || { echo "$WM is not installed" >&2; exit 1; }

work=$(mktemp -d)
servers=()
pids=()
cleanup() {
  for p in "${pids[@]}" "${servers[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export QT_QPA_PLATFORM=xcb

if [ "${BUS:-private}" = none ]; then
  unset DBUS_SESSION_BUS_ADDRESS
  echo "session bus: none (each start execs dbus-launch)"
else
  command -v dbus-daemon >/dev/null || { echo "dbus-daemon is not installed (Debian package dbus)" >&2; exit 1; }
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus.address" >/dev/null 2>&1 &
  servers+=($!)
  disown $!
  for _ in $(seq 100); do [ -s "$work/bus.address" ] && break; sleep 0.05; done
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
  export DBUS_SESSION_BUS_ADDRESS
  echo "session bus: a private one, as in a desktop session"
fi

# Start an Xvfb of its own for name $1; it picks a free display, left in the variable named $2.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/$1.display" >/dev/null 2>&1 &
  servers+=($!)
  disown $!
  echo $! >"$work/$1.xvfb"
  for _ in $(seq 100); do [ -s "$work/$1.display" ] && break; sleep 0.05; done
  printf -v "$2" ':%s' "$(head -n1 "$work/$1.display")"
  if [ -n "${WM:-}" ]; then
    DISPLAY=${!2} $WM >/dev/null 2>&1 &
    servers+=($!)
    disown $!
    for _ in $(seq 100); do
      DISPLAY=${!2} xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
}

# Answer the CPU time of process $1 in ns, all its threads, from the scheduler's own count.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Answer the times the threads of process $1 were switched out, waiting or preempted: its wakeups.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { s += $2 } END { printf "%d", s }'
}

# Prepare a directory in the steady state: a counter file and a reset day, so no help window opens.
prepare() {
  rm -rf "$1" && mkdir -p "$1"
  printf '01/%s 08:00:00\r\n0\r\n0\r\n' "$(date +%m/%Y)" >"$1/decompte_internet.log"
  printf '1\r\n' >"$1/jour_raz.txt"
}

# Start $3 (window title $2, arguments after it) once on display $1 and print its start-to-mapped time in ms;
# the program's start-up marks go to $work/trace.<title>.<run>.
start_once() {
  local display=$1 title=$2 run=$3 answer
  shift 3
  prepare "$work/start"
  answer=$(cd "$work/start" && TAVRELO_STARTUP_TRACE=1 DISPLAY=$display "$probe" start "$title" "$@" \
    2>"$work/trace.$title.$run")
  sleep 0.2 # the first turn of the event loop prints its mark
  kill -KILL "${answer% *}" 2>/dev/null || true
  echo "${answer#* }"
  sleep 0.2
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

start_display tavrelo tavrelo_display
start_display baseline baseline_display
start_display labelled labelled_display
# The three start in turn, so that what else the machine does weighs on each alike.
runs=${RUNS:-11}
: >"$work/times.tavrelo"; : >"$work/times.baseline"; : >"$work/times.labelled"
for run in $(seq "$runs"); do
  start_once "$tavrelo_display" Tavrelo "$run" "$program" >>"$work/times.tavrelo"
  start_once "$baseline_display" Baseline "$run" "$baseline" >>"$work/times.baseline"
  start_once "$labelled_display" Baseline "L$run" "$baseline" --label >>"$work/times.labelled"
done
tm=$(median <"$work/times.tavrelo") bm=$(median <"$work/times.baseline") lm=$(median <"$work/times.labelled")
echo "start to mapped (median of $runs), tavrelo:  $tm ms"
echo "start to mapped (median of $runs), baseline: $bm ms (with one line of text: $lm ms)"
awk -v t="$tm" -v b="$bm" 'BEGIN { if (b > 0) printf "ratio tavrelo / baseline, start to mapped: %.2f\n", t / b }'
# Each mark's median over the starts, in ms since the probe's fork.
echo "where tavrelo's start-up goes (median of $runs, ms since the probe's fork):"
cat "$work"/trace.Tavrelo.* | awk '$1 == "tavrelo-startup" {
    mark = $3; for (i = 4; i <= NF; ++i) mark = mark " " $i
    if (!(mark in n)) order[++marks] = mark
    v[mark, ++n[mark]] = $2
  }
  END {
    for (m = 1; m <= marks; ++m) {
      k = order[m]; c = n[k]
      for (i = 1; i <= c; ++i) for (j = i + 1; j <= c; ++j) if (v[k, j] < v[k, i]) { t = v[k, i]; v[k, i] = v[k, j]; v[k, j] = t }
      printf "  %8.1f  %s\n", v[k, int((c + 1) / 2)], k
    }
  }'

# Both run idle side by side, each on its own X server, so that they share the machine's conditions.
prepare "$work/tavrelo"
prepare "$work/baseline"
prepare "$work/labelled"
answer=$(cd "$work/tavrelo" && DISPLAY=$tavrelo_display "$probe" start Tavrelo "$program" 2>/dev/null)
tpid=${answer% *}
pids+=("$tpid")
answer=$(cd "$work/baseline" && DISPLAY=$baseline_display "$probe" start Baseline "$baseline" 2>/dev/null)
bpid=${answer% *}
pids+=("$bpid")
answer=$(cd "$work/labelled" && DISPLAY=$labelled_display "$probe" start Baseline "$baseline" --label 2>/dev/null)
lpid=${answer% *}
pids+=("$lpid")
txvfb=$(cat "$work/tavrelo.xvfb")
bxvfb=$(cat "$work/baseline.xvfb")
sleep 6 # the splash and the first ticks pass
t0=$(cpu_ns "$tpid") b0=$(cpu_ns "$bpid") tx0=$(cpu_ns "$txvfb") bx0=$(cpu_ns "$bxvfb")
tw0=$(switches "$tpid") bw0=$(switches "$bpid")
sleep "$seconds"
t1=$(cpu_ns "$tpid") b1=$(cpu_ns "$bpid") tx1=$(cpu_ns "$txvfb") bx1=$(cpu_ns "$bxvfb")
tw1=$(switches "$tpid") bw1=$(switches "$bpid")
thwm=$(awk '/^VmHWM/ {print $2}' "/proc/$tpid/status")
bhwm=$(awk '/^VmHWM/ {print $2}' "/proc/$bpid/status")
lhwm=$(awk '/^VmHWM/ {print $2}' "/proc/$lpid/status")
percent() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e7 / s }'; }
rate() { awk -v a="$1" -v b="$2" -v s="$seconds" 'BEGIN { printf "%.1f", (b - a) / s }'; }
pc=$(percent "$t0" "$t1") bc=$(percent "$b0" "$b1")
echo "idle CPU over ${seconds} s, tavrelo:  ${pc} % of one core (its Xvfb $(percent "$tx0" "$tx1") %), $(rate "$tw0" "$tw1") wakeups/s, peak RSS $((thwm / 1024)) MB (${thwm} kB)"
echo "idle CPU over ${seconds} s, baseline: ${bc} % of one core (its Xvfb $(percent "$bx0" "$bx1") %), $(rate "$bw0" "$bw1") wakeups/s, peak RSS $((bhwm / 1024)) MB (${bhwm} kB)"
echo "peak RSS of the baseline with one line of text: $((lhwm / 1024)) MB (${lhwm} kB)"
awk -v p="$pc" -v b="$bc" -v t="$thwm" -v f="$bhwm" 'BEGIN {
  if (b > 0) printf "ratios tavrelo / baseline: idle CPU %.2f, peak RSS %.2f\n", p / b, t / f }'
