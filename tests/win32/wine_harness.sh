# SPDX-License-Identifier: GPL-3.0-or-later
# Shell pieces of the Windows window tests; source after tests/lib/harness.sh.
# The caller keeps $work, $Build (build-windows) and a fail function; $ns
# names the network namespace everything runs in (empty: none).

# Count a check: WHAT EXPECTED ACTUAL.
failures=0
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: expected [$2], got [$3]"
    failures=$((failures + 1))
  else
    echo "ok: $1"
  fi
}
# Count a check: WHAT CONDITION...
check_true() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# Run a command with no descriptor of ours beyond 0 to 2: a wine server or
# service that outlives the test must not keep the suite lock (or a pipe) open.
detached() {
  (
    for fd in /proc/$BASHPID/fd/*; do
      n=${fd##*/}
      [ "$n" -gt 2 ] 2>/dev/null && eval "exec $n>&-"
    done
    "$@"
  )
}

# Run a command in the namespace $ns when one is set.
in_ns() {
  if [ -n "${ns:-}" ]; then ip netns exec "$ns" "$@"; else "$@"; fi
}

# Start openbox and trayer on $DISPLAY, a prefix of the suite's own
# ($Build/wine-desktop, made by its first run), its wine server kept up with
# no output of ours, and wine's services through one wineboot.  Sets
# openbox_pid, trayer_pid and exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES.
start_wine_desktop() {
  export WINEPREFIX="$Build/wine-desktop" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  # A server left by an earlier run (another namespace) would serve this one: end it first.
  wineserver -k </dev/null >/dev/null 2>&1
  in_ns xsetroot -solid '#406080' 2>/dev/null
  in_ns openbox --sm-disable >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  sleep 0.5
  if [ "${1:-}" != notray ]; then
    in_ns trayer --edge bottom --align right --widthtype pixel --width 100 --heighttype pixel --height 24 \
      --SetDockType true >"$work/trayer.log" 2>&1 &
    trayer_pid=$!
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    detached in_ns wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot -i failed"
  fi
  detached in_ns wineserver -p </dev/null >/dev/null 2>&1
  detached in_ns wine wineboot </dev/null >/dev/null 2>&1
}

# End the wine server, openbox and trayer started above.
end_wine_desktop() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k </dev/null >/dev/null 2>&1
  [ -n "${trayer_pid:-}" ] && kill "$trayer_pid" 2>/dev/null
  [ -n "${openbox_pid:-}" ] && kill "$openbox_pid" 2>/dev/null
  true
}

# Run the probe (the Win32 test driver) with its arguments; its output on stdout, CR removed.
probe() {
  in_ns wine "$Build/tests/win32/tavrelo-probe.exe" "$@" 2>/dev/null | tr -d '\r'
}

# Answer the value of key $1 in probe output $2.
field() {
  printf '%s\n' "$2" | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }'
}

# Take a screenshot of the root window into $1 (PNG).
screenshot() {
  # import reads the root as xwd does; the latter meets BadMatch now and then under Xvfb.
  in_ns import -window root "$1" 2>/dev/null || { in_ns xwd -root -silent | convert xwd:- "$1"; }
}

# X clients of the test, in the namespace: its X server's abstract socket is there.
x() {
  in_ns "$@"
}

# Answer the colour of pixel ($2, $3) of PNG $1 as "r,g,b".
pixel() {
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)],%[fx:int(255*p{'"$2,$3"'}.g)],%[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
