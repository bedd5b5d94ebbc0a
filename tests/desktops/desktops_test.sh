#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start one real desktop on its own X server, start the program in an empty
# directory, and check from outside, as a user would see it, what the program
# shows there.  Usage: desktops_test.sh <tavrelo> <DesktopProbe> <desktop> [shot.ppm]
# Desktops: openbox, mutter-x11, xfwm4, mutter-wayland (GNOME's Wayland session, the program on XWayland).
set -u
# One X server with its window manager at a time on this machine: take the suites' lock unless the caller holds it.
if [ -z "${TAVRELO_SUITE_LOCK_HELD:-}" ]; then
  TAVRELO_SUITE_LOCK_HELD=1 exec flock /tmp/tavrelo-suite.lock "$0" "$@"
fi
program=$1
probe=$2
desktop=$3
shot=${4:-}
skip=77

need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed (Debian package $2)"; exit $skip; }; }
need Xvfb xvfb
need xdotool xdotool
need xwininfo x11-utils
need xprop x11-utils
need trayer trayer
need dbus-run-session dbus-daemon
case $desktop in
openbox) need openbox openbox ;;
mutter-x11) need mutter mutter ;;
xfwm4) need xfwm4 xfwm4 ;;
mutter-wayland) need mutter mutter; need Xwayland xwayland ;;
*) echo "FAIL: unknown desktop $desktop"; exit 1 ;;
esac

work=$(mktemp -d)
groups=()
app_pid=""
tray_pid=""
# Each helper runs in a process group of its own, ended as a whole.
spawn() { setsid "$@" & groups+=($!); }
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null
  for ((i = ${#groups[@]} - 1; i >= 0; i--)); do kill -TERM -- "-${groups[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL [$desktop]: $*"
  [ -n "$shot" ] && "$probe" shot "$shot" 2>/dev/null && echo "screen kept in $shot"
  echo "--- program output"; cat "$work/out.log" 2>/dev/null
  exit 1
}
# Tell how far the run got, with the seconds since its start.
step() { echo "[$desktop ${SECONDS}s] $*"; }
# Poll a condition every 50 ms until it holds or Seconds have passed.
waitfor() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER
export NO_AT_BRIDGE=1

# --- the desktop
if [ "$desktop" = mutter-wayland ]; then
  # XWayland needs the socket folder that Xvfb would have made.
  [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
  spawn dbus-run-session -- mutter --wayland --headless --virtual-monitor 1024x768 --wayland-display="tavrelo-$$" \
    -- sh -c "echo \"\$DISPLAY \$WAYLAND_DISPLAY \$XAUTHORITY\" >'$work/env.tmp' && mv '$work/env.tmp' '$work/env' && exec sleep 3600" \
    >"$work/wm.log" 2>&1
  waitfor 20 test -s "$work/env" || fail "mutter did not start: $(tail -5 "$work/wm.log")"
  read -r DISPLAY WAYLAND_DISPLAY XAUTHORITY <"$work/env"
  export DISPLAY WAYLAND_DISPLAY XAUTHORITY
  # As in a GNOME Wayland session: Qt would pick Wayland by itself.
  export XDG_SESSION_TYPE=wayland
  waitfor 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "XWayland did not come up"
else
  spawn Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log"
  waitfor 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
  case $desktop in
  openbox) spawn openbox --sm-disable >"$work/wm.log" 2>&1 ;;
  mutter-x11) spawn dbus-run-session -- mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 ;;
  # xfwm4 reads its settings through xfconf, on the session bus; its compositor stays off.
  xfwm4) spawn dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 ;;
  esac
  wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
  waitfor 20 wm_ready || fail "$desktop did not start: $(tail -5 "$work/wm.log")"
fi
# mutter composites: it takes the compositor's selection a moment after it announces itself.
cm_owned() { [ "$("$probe" owner _NET_WM_CM_S0)" = 1 ]; }
case $desktop in mutter-*) waitfor 10 cm_owned || fail "mutter did not take the compositor's selection" ;; esac
compositor=$("$probe" owner _NET_WM_CM_S0)

# --- helpers that read the screen
# Print the id of the program's viewable window named Title.
find_window() {
  local found
  found=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "^$1\$" 2>/dev/null | head -n1)
  [ -n "$found" ] && echo "$found"
}
# Print "x y width height state" of Window.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk -F: '
    /Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2} /Width/ {w=$2} /Height/ {h=$2}
    /Map State/ {s=$2} END {gsub(/ /,"",x); gsub(/ /,"",y); gsub(/ /,"",w); gsub(/ /,"",h); gsub(/ /,"",s); print x, y, w, h, s}'
}
banner_y_is() { [ "$(geometry "$banner" | cut -d' ' -f2)" = "$1" ]; }
banner_state_is() { [ "$(geometry "$banner" | cut -d' ' -f5)" = "$1" ]; }
banner_x() { geometry "$banner" | cut -d' ' -f1; }
# Print the window ids of the window manager's stacking list, bottom first, in decimal.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | grep -o '0x[0-9a-f]*' | while read -r w; do echo $((w)); done; }
# Answer whether window A is stacked above window B.
above() {
  local order
  order=$(stacking)
  local a b
  a=$(grep -nx "$1" <<<"$order" | cut -d: -f1)
  b=$(grep -nx "$2" <<<"$order" | cut -d: -f1)
  [ -n "$a" ] && [ -n "$b" ] && [ "$a" -gt "$b" ]
}
# Answer whether the keyboard focus is in Window.
has_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$focus" = "$1" ]
}
# Answer whether a popup menu of the program is viewable: a top-level override-redirect window other than the banner.
menu_open() { "$probe" popups "$app_pid" | grep -vqx "$banner"; }
# Open the banner's menu with a right click on the tongue and pick the item Steps down with the keyboard:
# 1 "Voir le détail des connexions", 2 "Voir Jauge Agrandie", 6 "Fixer le forfait", 8 "Masquer".
pick() {
  local x try
  # A click that lands while the drifting tongue moves away from under the pointer is tried again.
  for try in 1 2 3; do
    x=$(banner_x)
    xdotool mousemove $((x + 45)) 12 click 3
    waitfor 2 menu_open && break
  done
  menu_open || fail "the popup menu did not open for item $1 (banner at $(geometry "$banner"))"
  local keys=()
  for ((i = 0; i < $1; i++)); do keys+=(Down); done
  xdotool key "${keys[@]}" Return
  waitfor 5 eval '! menu_open' || fail "the popup menu did not close"
}
# Print the program's viewable managed windows that are not Known, one id per line.
new_windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    w=$((w))
    grep -qx "$w" <<<"$known" && continue
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $app_pid\$" && echo "$w"
  done
}
box_open() { [ -n "$(new_windows)" ]; }
# Fail unless every window of the program in the window manager's list stays out of the taskbar.
check_taskbar() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$w" _NET_WM_PID 2>/dev/null | grep -q "= $app_pid\$" || continue
    xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR ||
      fail "$1: window $w ($(xprop -id "$w" WM_NAME | cut -d= -f2)) has a taskbar entry"
  done
}

# --- the program, first start in an empty directory, no tray host
step "start the program"
mkdir "$work/run"
cd "$work/run"
"$program" >"$work/out.log" 2>&1 &
app_pid=$!
waitfor 15 find_window "A propos" || fail "the splash was not shown at start"
splash=$(find_window "A propos")
waitfor 10 find_window "Je vous dois des ex-complications" || fail "the help window was not shown at first start"
help=$(find_window "Je vous dois des ex-complications")
waitfor 10 find_window Tavrelo || fail "the banner was not mapped"
banner=$(find_window Tavrelo)
known=$(printf '%s\n' "$splash" "$help")

# The splash: above the help window while no compositor fades the help window in, and seen on screen.
if [ "$compositor" = 0 ]; then
  waitfor 3 above "$splash" "$help" || fail "the splash ($splash) is below the help window ($help): stacking $(stacking | paste -sd" ")"
  read -r sx sy sw sh _ <<<"$(geometry "$splash")"
  # The middle of the splash's yellow panel, below the product name.
  [ "$("$probe" pixel $((sx + 200)) $((sy + 50)))" = FFFF00 ] || fail "the splash's panel is not seen on screen"
fi
check_taskbar "at start"
grep -q "aucune zone de notification" "$work/out.log" || fail "no word on stderr of the missing tray"

# The banner: override-redirect, tucked at -48, as wide as the screen, drifting right.
step "banner"
read -r bx by bw bh _ <<<"$(geometry "$banner")"
[ "$by $bw $bh" = "-48 1024 740" ] || fail "banner geometry is '$bx $by $bw $bh'"
xwininfo -id "$banner" | grep -q "Override Redirect State: yes" || fail "the banner is managed by the window manager"
drifted() { [ "$(banner_x)" -ge $((bx + 5)) ]; }
waitfor 5 drifted || fail "the banner does not drift: x stays at $(banner_x)"
banner_y_is -48 || fail "the banner left its tucked place while drifting"

# A modal box above the help window, which stays on top: "Fixer le forfait" opens an input box.
step "input box"
pick 6
waitfor 5 box_open || fail "no box opened for the plan"
box=$(new_windows | head -n1)
waitfor 5 above "$box" "$help" || fail "the input box is below the help window"
waitfor 5 has_focus "$box" || fail "the input box does not have the keyboard (focus on $(xdotool getwindowfocus))"
check_taskbar "with the input box"
xdotool key Escape
waitfor 5 eval '! box_open' || fail "Escape did not close the input box"

# The connection-state window: sizeable; the enlarged gauge: a dialog frame, neither resized nor maximised.
step "secondary windows"
pick 1
waitfor 5 find_window "Etat des connexions" || fail "the connection-state window did not open"
form2=$(find_window "Etat des connexions")
pick 2
waitfor 5 find_window Jauge || fail "the enlarged gauge window did not open"
form3=$(find_window Jauge)
actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS; }
allows() { actions "$1" | grep -q "_NET_WM_ACTION_$2"; }
waitfor 5 allows "$form3" CLOSE || fail "the window manager gives no actions for the gauge window"
allows "$form3" RESIZE && fail "the gauge window can be resized"
allows "$form3" MAXIMIZE_VERT && fail "the gauge window can be maximised"
waitfor 5 allows "$form2" RESIZE || fail "the connection-state window cannot be resized"
check_taskbar "with the connection-state and gauge windows"
known=$(printf '%s\n' "$splash" "$help" "$form2" "$form3")

# Reveal the banner with a click on the handle; the labels do not overlap on screen.
step "labels"
x=$(banner_x)
xdotool mousemove $((x + 45)) 12 click 1
waitfor 5 banner_y_is 48 || fail "a click on the handle did not reveal the banner"
# The bar's purple skin under the labels, as the screen shows it where nothing composites the windows.
if [ "$compositor" = 0 ]; then
  x=$(banner_x)
  [ "$("$probe" pixel $((x + 100)) $((48 + 10)))" = 602080 ] || fail "the banner's skin is not seen on screen"
fi
[ -z "$shot" ] || "$probe" shot "$shot"
columns=$("$probe" yellow "$banner" 28 14 224 18) || fail "the banner's labels could not be read"
span() { tr ' ' '\n' <<<"$columns" | awk -v lo="$1" -v hi="$2" '$1>=lo && $1<=hi' | sed -n '1p;$p' | paste -sd' '; }
read -r l8a l8b <<<"$(span 28 140)"
read -r l3a l3b <<<"$(span 141 191)"
read -r l2a l2b <<<"$(span 192 229)"
read -r l7a l7b <<<"$(span 230 251)"
[ -n "$l8a" ] && [ -n "$l3a" ] && [ -n "$l2a" ] && [ -n "$l7a" ] ||
  fail "a banner label is missing on screen (yellow columns: $columns)"
[ "$l3b" -lt $((l2a - 1)) ] || fail "\"Débit E/S:\" runs into its figure (columns $l3a-$l3b and $l2a-$l2b)"
[ "$l8b" -lt $((l3a - 1)) ] || fail "the link state runs into \"Débit E/S:\" (columns $l8a-$l8b and $l3a-$l3b)"
[ "$l2b" -lt $((l7a - 1)) ] || fail "the figure runs into its unit (columns $l2a-$l2b and $l7a-$l7b)"
[ "$l7b" -le 249 ] || fail "the unit runs past the bar (column $l7b)"
# The pointer on the bare skin tucks it again.
x=$(banner_x)
xdotool mousemove $((x + 100)) $((48 + 46))
waitfor 5 banner_y_is -48 || fail "the pointer on the skin did not tuck the banner"

# "Masquer" with no tray host: refused with a message, the banner stays.
step "Masquer without a tray"
pick 8
waitfor 5 box_open || fail "hiding the banner with no tray host was not refused"
box=$(new_windows | head -n1)
banner_state_is IsViewable || fail "the banner was hidden with no tray host"
xprop -id "$box" WM_NAME | grep -q '"Tavrelo"' || fail "the refusal is not titled Tavrelo"
waitfor 5 has_focus "$box" || fail "the refusal does not have the keyboard"
xdotool key Return
waitfor 5 eval '! box_open' || fail "the refusal did not close"

# A tray host comes: "Masquer" hides the banner; the host goes: the banner comes back.
step "Masquer with a tray"
setsid trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >"$work/trayer.log" 2>&1 &
tray_pid=$!
groups+=($tray_pid)
tray_up() { [ "$("$probe" owner _NET_SYSTEM_TRAY_S0)" = 1 ]; }
waitfor 10 tray_up || fail "trayer did not take the tray"
hidden=""
deadline=$((SECONDS + 10))
while [ $SECONDS -lt $deadline ]; do
  pick 8
  if waitfor 2 banner_state_is IsUnMapped; then hidden=yes; break; fi
  # The program has not seen the tray yet: its refusal is on screen.
  box_open && xdotool key Return && waitfor 5 eval '! box_open'
done
[ -n "$hidden" ] || fail "\"Masquer\" did not hide the banner with a tray host"
kill -TERM -- "-$tray_pid"
waitfor 10 banner_state_is IsViewable || fail "the banner stayed hidden after the tray host went away"

check_taskbar "at the end"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended by itself"
kill -TERM "$app_pid"
waitfor 10 eval "! kill -0 $app_pid" || fail "the program did not end on SIGTERM"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

# A Wayland session without XWayland: one plain word on stderr, and the program runs on with what Wayland allows.
if [ "$desktop" = mutter-wayland ] && ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  step "Wayland without XWayland"
  mkdir "$work/wayland"
  cd "$work/wayland"
  env -u DISPLAY -u XAUTHORITY "$program" >"$work/out.log" 2>&1 &
  app_pid=$!
  said() { grep -q "le bandeau a besoin de X11" "$work/out.log"; }
  waitfor 10 said || fail "no word on stderr that the banner needs X11"
  # The reload that follows the word writes the counter file.
  waitfor 10 test -f decompte_internet.log || fail "the program did not start its work under Wayland"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended under Wayland"
  [ "$(grep -c "le bandeau a besoin de X11" "$work/out.log")" -eq 1 ] || fail "the word on X11 was said more than once"
  kill -TERM "$app_pid"
  # Leaving a Wayland session waits on the compositor's answers; a loaded machine makes that slow.
  waitfor 30 eval "! kill -0 $app_pid" ||
    fail "the program did not end on SIGTERM under Wayland (waiting in $(cat /proc/$app_pid/wchan 2>/dev/null))"
  wait "$app_pid"
  status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status under Wayland"
fi
echo "PASS [$desktop] compositor=$compositor"
