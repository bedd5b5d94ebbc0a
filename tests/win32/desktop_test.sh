#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows desktop program under wine, as a user sees it: openbox and
# trayer on an Xvfb of the suite's own, everything in a network namespace with
# a wan0 link.  The banner (place, width, topmost, region against the design,
# pixels inside and outside it read from X, the marquee), the tray icon, the
# menu, the boxes (captions, buttons, owner) answered as a user would, the
# secondary windows (grid, gauge, help window's fade, the splash), timers
# inside a modal box, and a session counted: connect, disconnect, line 2
# grows by the connected seconds plus 10, in three CR LF lines.
# Usage: desktop_test.sh BUILD_DIR SOURCE_DIR VERSION
set -uo pipefail
Build=$1 Source=$2
Exe="$Build/tavrelo.exe"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: the network namespace needs root"; exit 77; }
. "$Source/tests/lib/harness.sh"
. "$Source/tests/win32/wine_harness.sh"
require_tools Xvfb openbox trayer xdotool xwd import convert xsetroot wine ip
hold_suite_lock "$@"

work=$(mktemp -d)
fail() { echo "FAIL: $*"; end_wine_desktop; end_run; exit 1; }
trap 'cp "$work"/*.png "$Build/tests/win32/" 2>/dev/null; end_wine_desktop; end_run' EXIT

ns=tavw$$ isp=tavi$$
ip netns add "$ns" || { echo "SKIP: no network namespaces here"; exit 77; }
make_wan_link "$ns" "$isp"
start_xvfb 1024x768x24 "$ns"
start_wine_desktop

Data="$work/data"
mkdir -p "$Data"
WinData="Z:${Data//\//\\}"
in_ns wine "$Exe" --directory "$WinData" --link wan0 </dev/null >"$work/app.log" 2>&1 &
app_pid=$!

# Start-up: the splash, and the help window since no reset day is set yet.
Out=$(probe window TavreloAboutBox)
check "the splash is shown at start" 1 "$(field visible "$Out")"
check "the splash is 272 x 83" "0 0 272 83" "$(field client "$Out")"
Help=$(probe window TavreloForm4)
check "the help window is shown when the reset day is missing" 1 "$(field visible "$Help")"
check "the help window's title" "Je vous dois des ex-complications" "$(field title "$Help")"
check "the help window stays on top" 1 "$(field topmost "$Help")"
Alpha=$(field alpha "$Help")
check_true "the help window fades in from 10 (alpha $Alpha)" test "${Alpha:-0}" -ge 10 -a "${Alpha:-0}" -lt 200

# The banner: tucked at -48, as wide as the screen, topmost, a tool window, the design's region.
Banner=$(probe banner 1)
read -r L T R B <<<"$(field rect "$Banner")"
check "the banner is tucked at y -48" -48 "$T"
check "the banner is as wide as the primary screen" 1024 "$((R - L))"
check "the banner is 740 high" 740 "$((B - T))"
check "the banner stays on top" 1 "$(field topmost "$Banner")"
check "the banner is a tool window (no taskbar button)" 1 "$(field toolwindow "$Banner")"
check "the banner has no caption" 0 "$(field caption "$Banner")"
check "the region is the design's 48 rectangles" 1 "$(field regionmatches "$Banner")"
check "the region's bounds" "12 0 264 86" "$(field regionbound "$Banner")"

# Pixels from X: the tongue is painted, the banner's rectangle outside the region shows what lies beneath.
sleep 5
Shot="$work/banner.png"
read -r L T R B <<<"$(field rect "$(probe banner 1)")"
screenshot "$Shot"
Tongue=$(pixel "$Shot" $((L + 45)) 10)
Beneath=$(pixel "$Shot" $((L + 300)) 680)
check_true "the tongue is painted from the skin ($Tongue)" test "$Tongue" != "64,96,128"
check "outside the region, the root's colour shows" "64,96,128" "$Beneath"
Splash=$(probe window TavreloAboutBox)
check "the splash closed itself on its second tick" 0 "$(field visible "$Splash")"
# The windows that start hidden are made the first time they are shown: the help window was, the others not yet.
for Class in TavreloForm2 TavreloForm3 TavreloForm5; do
  check "$Class is not made before it is first shown" 0 "$(field exists "$(probe exists "$Class")")"
done
Alpha=$(field alpha "$(probe window TavreloForm4)")
check "the help window's fade stops at 200" 200 "$Alpha"

# The marquee moves the banner one pixel each 100 ms.
L1=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
sleep 1
L2=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
Moved=$((L2 - L1))
check_true "the marquee moved the banner about 10 pixels in a second ($Moved)" test "$Moved" -ge 5 -a "$Moved" -le 15

# The tray icon sits in trayer: an X window of wine's embedded in the tray host.
Icons=$(x xwininfo -root -tree | grep -c '"explorer.exe"' || true)
check_true "wine embedded a tray icon" test "$Icons" -ge 1

# The tongue's right-click menu.
read -r L T R B <<<"$(field rect "$(probe banner 1)")"
x xdotool mousemove $((L + 45)) 20
sleep 0.4
x xdotool click 3
sleep 0.8
screenshot "$work/menu.png"
Menu=$(x xwininfo -root -tree | grep -E '"tavrelo.exe"' | grep -cE ' 1[0-9][0-9]x(1[5-9][0-9]|2[0-9][0-9])\+' || true)
check_true "a popup menu opened at the tongue" test "$Menu" -ge 1
x xdotool key Escape
sleep 0.3

# A right click on the tray icon: the taskbar's notification reaches the tray component, which pops the menu up.
menus() { x xwininfo -root -tree | grep -E '"tavrelo.exe"' | grep -cE ' 1[0-9][0-9]x(1[5-9][0-9]|2[0-9][0-9])\+' || true; }
for _ in $(seq 50); do [ "$(menus)" -eq 0 ] && break; sleep 0.1; done
check "no menu is open before the tray icon's click" 0 "$(menus)"
# Wine's notification area embedded in trayer: one window of explorer.exe, a strip as high as the icons, which
# draws the first icon at its right end; the tree's last field is the window's place on the screen.
read -r IX IY IW IH <<<"$(x xwininfo -root -tree | grep '("explorer.exe"' |
  awk 'match($0, / [0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+ +\+-?[0-9]+\+-?[0-9]+/) {
         split(substr($0, RSTART + 1, RLENGTH - 1), f, /[ x+]+/)
         if (f[2] >= 16 && f[2] <= 48 && f[1] >= f[2]) { print f[5], f[6], f[1], f[2]; exit } }')"
check_true "wine's notification area is a window in trayer (${IW:-?}x${IH:-?} at ${IX:-?},${IY:-?})" test -n "$IH"
x xdotool mousemove $((IX + IW - IH / 2)) $((IY + IH / 2))
sleep 0.4
x xdotool click 3
TrayMenu=0
for _ in $(seq 50); do
  TrayMenu=$(menus)
  [ "$TrayMenu" -ge 1 ] && break
  sleep 0.1
done
screenshot "$work/tray-menu.png"
check_true "a right click on the tray icon opened the menu" test "$TrayMenu" -ge 1
x xdotool key Escape
for _ in $(seq 50); do [ "$(menus)" -eq 0 ] && break; sleep 0.1; done

# A confirmation: caption, French buttons, owned by the banner; the timers go on inside it.
probe command Rinitialiserlecompteur1 >/dev/null
Box=$(probe box Confirmation "")
check "the reset asks in a box titled Confirmation" "Confirmation" "$(field box "$Box")"
check "with the question" "Initialiser les valeurs enregistrées" "$(field text "$Box")"
check "its buttons are &Oui and &Non" "&Oui &Non" "$(printf '%s\n' "$Box" | awk '$1 == "button" { printf "%s%s", s, $2; s = " " }')"
check "the box is owned by the program's hidden window" TavreloTray "$(field owner "$Box")"
sleep 0.5
screenshot "$work/confirmation.png"
read -r BL BT BR BB <<<"$(field rect "$Box")"
# The box is on the screen, above the help window: its face, not the help text's white, at its body's left.
check_true "the box shows above the other windows ($(pixel "$work/confirmation.png" $((BL + 8)) $((BB - 12))))" \
  test "$(pixel "$work/confirmation.png" $((BL + 8)) $((BB - 12)))" != "255,255,255"
L1=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
sleep 1
L2=$(field rect "$(probe banner 1)" | cut -d' ' -f1)
check_true "the marquee goes on inside the box ($((L2 - L1)))" test $((L2 - L1)) -ge 5
probe box Confirmation "&Non" >/dev/null
sleep 0.5

# The plan as an input query of our own: the counter's third line takes the typed value.
Plan=$(sed -n 3p "$Data/decompte_internet.log" | tr -d '\r')
probe command Fixerleforfait1 >/dev/null
probe box "Fixer le forfait en heures" "" >/dev/null
sleep 0.5
screenshot "$work/input.png"
Query=$(probe input "Fixer le forfait en heures" 20)
check "the plan query starts with the current plan" "$Plan" "$(field edit "$Query")"
sleep 1
check "the plan is written as line 3" 20 "$(sed -n 3p "$Data/decompte_internet.log" | tr -d '\r')"

# The alert shares: the same query as on Linux, starting from the shares in use; a text that does not read is
# refused in the error box and changes nothing; a good one is kept beside the counter file.
probe command Alertesduforfait1 >/dev/null
Query=$(probe input "Alertes du forfait" "80,abc")
check "the alert shares' query starts with the defaults" "80,95" "$(field edit "$Query")"
Box=$(probe box Tavrelo "")
check "shares that do not read are refused" "Les seuils d'alerte « 80,abc » ne conviennent pas : donnez des pourcentages entiers de 1 à 100 séparés par des virgules, par exemple 80,95." "$(field text "$Box")"
probe box Tavrelo OK >/dev/null
check_true "and nothing is written" test ! -e "$Data/alertes_forfait.txt"
probe command Alertesduforfait1 >/dev/null
probe input "Alertes du forfait" " 90, 50" >/dev/null
for _ in $(seq 50); do [ -s "$Data/alertes_forfait.txt" ] && break; sleep 0.1; done
check "good shares are kept, sorted" "50,90" "$(tr -d '\r\n' <"$Data/alertes_forfait.txt" 2>/dev/null)"

# The reset day, then its plain message: caption Tavrelo, OK, no icon.
probe command Changer1 >/dev/null
probe input "Entrer le jour de R.A.Z. du compteur" 15 >/dev/null
sleep 1
probe command Voir1 >/dev/null
Box=$(probe box Tavrelo "")
check "the reset day is shown in a plain box" "La R.A.Z. du compteur est effectuée tous les 15 du mois" "$(field text "$Box")"
check "with OK only" "OK" "$(printf '%s\n' "$Box" | awk '$1 == "button" { printf "%s%s", s, $2; s = " " }')"
probe box Tavrelo OK >/dev/null
sleep 0.3

# An error in a handler: the critical box titled Tavrelo with the error's text; the program runs on.
Lines=$(cat "$Data/decompte_internet.log")
printf '13/12/2026 05:00:00\r\nabc\r\n20\r\n' >"$Data/decompte_internet.log"
probe command Changer1 >/dev/null
probe input "Entrer le jour de R.A.Z. du compteur" 15 >/dev/null
Box=$(probe box Tavrelo "")
check "a damaged counter is reported in a box" "'abc' n'est pas une valeur entière correcte." "$(field text "$Box")"
check "with the stop icon" 1 "$(field icon "$Box")"
sleep 0.5
screenshot "$work/error.png"
read -r BL BT BR BB <<<"$(field rect "$Box")"
check_true "the error box shows above the other windows ($(pixel "$work/error.png" $((BL + 8)) $((BB - 12))))" \
  test "$(pixel "$work/error.png" $((BL + 8)) $((BB - 12)))" != "255,255,255"
probe box Tavrelo OK >/dev/null
printf '%s\n' "$Lines" >"$Data/decompte_internet.log"
sleep 0.5
check "the banner is still there" 1 "$(field topmost "$(probe banner 1)")"

# The secondary windows.
probe command Voirledtaildesconnexions1 >/dev/null
Grid=$(probe window TavreloForm2)
check "the connection-state window" "Etat des connexions" "$(field title "$Grid")"
check "its grid has 9 columns" 9 "$(field columns "$Grid")"
check_true "its grid lists the interfaces ($(field rows "$Grid"))" test "$(field rows "$Grid")" -ge 2
probe command VoirJaugeAgrandie1 >/dev/null
Gauge=$(probe window TavreloForm3)
check "the enlarged gauge" "Jauge" "$(field title "$Gauge")"
check "its client area is 155 x 446" "0 0 155 446" "$(field client "$Gauge")"
check "it stays on top" 1 "$(field topmost "$Gauge")"
check "it has no maximise box" 0 "$(field maximizebox "$Gauge")"
check "nor a minimise box" 0 "$(field minimizebox "$Gauge")"
check "and no sizing border" 0 "$(field sizable "$Gauge")"
GaugeX=$(x xdotool search --name '^Jauge$' | head -n1)
Actions=$(x xprop -id "${GaugeX:-0}" _NET_WM_ALLOWED_ACTIONS 2>&1)
check_true "the window manager offers neither maximising nor resizing it ($Actions)" \
  test -n "$GaugeX" -a "${Actions#*MAXIMIZE}" = "$Actions" -a "${Actions#*RESIZE}" = "$Actions"
probe command VersionInfo1 >/dev/null
check "Version Info shows the about box" 1 "$(field visible "$(probe window TavreloAboutBox)")"
sleep 0.5
screenshot "$work/windows.png"

x xdotool mousemove 5 700
probe command Rduite1 >/dev/null
sleep 0.3
check "Masquer hides the banner" 0 "$(field visible "$(probe window TavreloBanner)")"
probe command Rduite1 >/dev/null
sleep 0.3
check "Masquer again shows it" 1 "$(field visible "$(probe window TavreloBanner)")"
# A left click on the handle reveals the banner.
read -r L T R B <<<"$(field rect "$(probe banner 1)")"
x xdotool mousemove $((L + 45)) 20
sleep 0.4
x xdotool click 1
sleep 0.4
read -r L T R B <<<"$(field rect "$(probe banner 1)")"
check "a left click on the handle reveals the banner at y 48" 48 "$T"
screenshot "$work/revealed.png"
# The pointer over the bare skin tucks it again.
x xdotool mousemove $((L + 100)) 60
sleep 0.4
x xdotool mousemove $((L + 102)) 61
sleep 0.4
read -r L T R B <<<"$(field rect "$(probe banner 1)")"
check "the pointer over the bare skin tucks it at y -48" -48 "$T"

# A session: the default route through wan0 makes the link up; its removal ends the session.
Before=$(sed -n 2p "$Data/decompte_internet.log" | tr -d '\r')
ip -n "$ns" route add default via 192.0.2.1 dev wan0
Up=$(date +%s)
sleep 6
probe command Quitter1 >/dev/null
Box=$(probe box Tavrelo "")
check "Quitter is refused while connected" "Impossible en cours de connexion" "$(field text "$Box")"
probe box Tavrelo OK >/dev/null
sleep 2
ip -n "$ns" route del default
Down=$(date +%s)
sleep 3
After=$(sed -n 2p "$Data/decompte_internet.log" | tr -d '\r')
Grown=$((After - Before - 10))
Span=$((Down - Up))
check_true "line 2 grew by the connected seconds plus 10 ($Grown + 10 for about $Span s)" \
  test "$Grown" -ge $((Span - 2)) -a "$Grown" -le $((Span + 1))
check "the counter file is three CR LF lines" 3 "$(grep -c $'\r$' "$Data/decompte_internet.log")"
check "and nothing else" 3 "$(wc -l <"$Data/decompte_internet.log")"

# "Quitter" ends the program.
probe command Quitter1 >/dev/null
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "FAIL: Quitter ended the program"
  failures=$((failures + 1))
  probe window TavreloBanner
  probe box Tavrelo ""
  tail -5 "$work/app.log"
else
  echo "ok: Quitter ended the program"
fi
# The history and the plan's alerts, on a directory of their own: a term that began three days ago with 3 h on
# its first day and 0 h 30 on its second in the journal, a plan of 30 h, and 10 s short of its 80 % used.
History="$work/history"
mkdir -p "$History"
PYTHONPATH="$Source/tests/lib" python3 - "$History" <<'PY'
import datetime, sys, journal_lines
start = datetime.date.today() - datetime.timedelta(days=3)
second = (start + datetime.timedelta(days=1)).isoformat()
journal_lines.write(sys.argv[1] + "/historique_internet.log", [
    "R %sT00:00:00" % start.isoformat(), "S 1 %sT10:00:00 0 wan0" % start.isoformat(),
    "P 1 0000010800 00000000000001500000 00000000000000020000", "I 1 10800 0 10800", "F 1",
    "S 2 %sT10:00:00 10800 wan0" % second, "P 2 0000001800 00000000000000500000 00000000000000010000",
    "I 2 1800 10800 12600", "F 2"])
open(sys.argv[1] + "/decompte_internet.log", "w", newline="").write(start.strftime("%d/%m/%Y") + " 00:00:00\r\n86390\r\n30\r\n")
open(sys.argv[1] + "/jour_raz.txt", "w", newline="").write("%d\r\n" % start.day)
PY
WinHistory="Z:${History//\//\\}"
in_ns wine "$Exe" --directory "$WinHistory" --link wan0 </dev/null >"$work/app3.log" 2>&1 &
app_pid=$!
probe banner 1 >/dev/null
# With the reset day set no help shows at start: no window but the banner and the splash is made yet.
for Class in TavreloForm2 TavreloForm3 TavreloForm4 TavreloForm5; do
  check "$Class is not made at a start that does not show it" 0 "$(field exists "$(probe exists "$Class")")"
done
probe command Historique1 >/dev/null
Form5=$(probe window TavreloForm5)
check "Historique opens the history window" "Historique" "$(field title "$Form5")"
Title=$(field label "$Form5")
check_true "its title gives the term and its sums ($Title)" \
  test "${Title#Période du $(date -d '3 days ago' +%d/%m/%Y) au }" != "$Title" -a "${Title%: 3 h 30 en 2 sessions}" != "$Title"
check "its table has the five columns" 5 "$(field columns "$Form5")"
check "and the twelve last months" 12 "$(field rows "$Form5")"
check "its titles line up as their columns, the figures' on the right" "left|right|right|right|right" \
  "$(field headeralign "$Form5")"
RowHeight=$(field rowheight "$Form5")
check_true "its rows hold their 12 px text with room (${RowHeight:-?} px)" test "${RowHeight:-0}" -ge 18
Months=$(printf '%s\n' "$Form5" | awk -F'|' '/^row[0-9]+ / { n += $3 } END { print n + 0 }')
check "its months hold the term's two sessions" 2 "$Months"
Names=(janvier février mars avril mai juin juillet août septembre octobre novembre décembre)
check "the current month comes first" "${Names[$(($(date +%-m) - 1))]} $(date +%Y)" "$(field row0 "$Form5" | cut -d'|' -f1)"
check "an empty month with no time" "0 h 00|0|0 o|0 o" "$(field row11 "$Form5" | cut -d'|' -f2-)"
sleep 0.5
screenshot "$work/history.png"
read -r HL HT HR HB <<<"$(field rect "$Form5")"
# Pixels of a colour inside the history window, read from X.
colour_count() {
  convert "$work/history.png" -crop "$((HR - HL))x$((HB - HT))+$HL+$HT" -fill black +opaque "rgb($1)" \
    -fill white -opaque "rgb($1)" -format '%[fx:int(mean*w*h+0.5)]' info:
}
Over=$(colour_count 224,108,31)
Within=$(colour_count 59,125,216)
Share=$(colour_count 192,28,40)
# The 3 h day fills the 3 h axis, far more than the legend's swatch; the 0 h 30 day is a sixth of it.
check_true "the day over the daily share is a tall bar in its colour ($Over px)" test "$Over" -gt 2000
check_true "the day within it is a short bar in the other colour ($Within px)" test "$Within" -gt 200 -a "$Within" -lt "$Over"
check_true "the daily share is drawn as a line ($Share px)" test "$Share" -gt 200
# The tip of the tall bar under the pointer: its top left pixel, read from X, then a little inside.
read -r BX BY <<<"$(convert "$work/history.png" -crop "$((HR - HL))x$((HB - HT))+$HL+$HT" +repage txt:- |
  grep -m1 -i '#E06C1F' | cut -d: -f1 | tr , ' ')"
x xdotool mousemove $((HL + ${BX:-0} + 3)) $((HT + ${BY:-0} + 30))
check "the bar's tip tells its day" "$(date -d '3 days ago' +%d/%m/%Y) : 3 h 00 en 1 session" "$(field text "$(probe tip)")"
x xdotool mousemove 5 700

# A journal that does not read: the error box, and the history window keeps what it showed.
cp "$History/historique_internet.log" "$work/journal.saved"
printf 'R abîmé *00000000\nF 1 *00000000\n' >>"$History/historique_internet.log"
probe close TavreloForm5 >/dev/null
for _ in $(seq 50); do [ "$(field visible "$(probe window TavreloForm5 100)")" = 0 ] && break; sleep 0.1; done
probe command Historique1 >/dev/null
Box=$(probe box Tavrelo "")
check_true "an unreadable journal is told in the error box ($(field text "$Box"))" \
  test "$(field text "$Box" | cut -c1-34)" = "Le journal historique_internet.log"
probe box Tavrelo OK >/dev/null
Form5=$(probe window TavreloForm5)
check "the history window stays open" 1 "$(field visible "$Form5")"
check "with what it showed" "$Title" "$(field label "$Form5")"
cp "$work/journal.saved" "$History/historique_internet.log"

# A session crosses 80 % of the plan: the tray icon's balloon tells it, once.
ip -n "$ns" route add default via 192.0.2.1 dev wan0
Up=$(date +%s)
Balloon=$(probe balloon 20000)
check "crossing 80 % shows a balloon" 1 "$(field balloon "$Balloon")"
check "with the share and the time used" "80 % du forfait utilisé : 24 h 00 sur 30 h" "$(field text "$Balloon")"
screenshot "$work/balloon.png"
check "the journal records the alert" 1 "$(grep -c '^A 80 ' "$History/historique_internet.log")"
# Killed in the middle of the session, once the journal holds its progress: the journal keeps what it counted.
for _ in $(seq 100); do grep -Eq '^P 3 0{8}(1[3-9]|[2-9][0-9])' "$History/historique_internet.log" && break; sleep 0.1; done
# The program is the child of the shell that started it in the namespace.
Program=$(pgrep -P "$app_pid" | head -n1)
kill -KILL ${Program:-} "$app_pid"
Span=$(($(date +%s) - Up))
wait "$app_pid" 2>/dev/null
for _ in $(seq 100); do kill -0 "${Program:-$app_pid}" 2>/dev/null || break; sleep 0.1; done
for _ in $(seq 50); do [ "$(field exists "$(probe exists TavreloBanner)")" = 0 ] && break; sleep 0.1; done
check "the killed program's windows are gone" 0 "$(field exists "$(probe exists TavreloBanner)")"
ip -n "$ns" route del default

# Started again above 80 %: the first reload folds the killed session in, and the journal says the alert fired
# this term, so no balloon comes.  The banner shows once that reload, which checks the alerts, has run.
in_ns wine "$Exe" --directory "$WinHistory" --link wan0 </dev/null >"$work/app4.log" 2>&1 &
app_pid=$!
check "the program starts again" 1 "$(field topmost "$(probe banner 1)")"
for _ in $(seq 100); do grep -q '^F 3 ' "$History/historique_internet.log" && break; sleep 0.1; done
Grown=$(($(sed -n 2p "$History/decompte_internet.log" | tr -d '\r') - 86390 - 10))
# Span is read in whole seconds at both ends, and the first connected tick may come at once.
check_true "the killed session is folded into line 2 ($Grown + 10 for about $Span s)" \
  test "$Grown" -ge $((Span - 3)) -a "$Grown" -le $((Span + 2))
check "and closed in the journal" 1 "$(grep -c '^F 3 ' "$History/historique_internet.log")"
check "no balloon after a restart in the same term" 0 "$(field balloon "$(probe balloon 3000)")"
check "and the journal still holds the one alert" 1 "$(grep -c '^A 80 ' "$History/historique_internet.log")"
probe command Quitter1 >/dev/null
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done

# At scale 2 (192 dpi) the banner sits at -96 with the region doubled.
in_ns wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
in_ns wine "$Exe" --directory "$WinData" --link wan0 </dev/null >"$work/app2.log" 2>&1 &
app_pid=$!
Banner=$(probe banner 2)
read -r L T R B <<<"$(field rect "$Banner")"
check "at scale 2 the banner is tucked at y -96" -96 "$T"
check "at scale 2 the banner is less high than the screen" 767 "$((B - T))"
check "at scale 2 the region is the design's, doubled" 1 "$(field regionmatches "$Banner")"
check "at scale 2 the region's bounds" "24 0 528 172" "$(field regionbound "$Banner")"
check "at scale 2 the splash is 544 x 166" "0 0 544 166" "$(field client "$(probe window TavreloAboutBox)")"
sleep 1
screenshot "$work/scale2.png"
# The history window at scale 2, made to fit the screen for its screenshot: its table's rows twice as high.
probe command Historique1 >/dev/null
Form5=$(probe window TavreloForm5)
check "at scale 2 the history table's titles line up as their columns" "left|right|right|right|right" \
  "$(field headeralign "$Form5")"
RowHeight=$(field rowheight "$Form5")
check_true "at scale 2 its rows hold their 24 px text with room (${RowHeight:-?} px)" test "${RowHeight:-0}" -ge 36
Shown=$(x xdotool search --name '^Historique$' | head -n1)
[ -n "$Shown" ] && x xdotool windowmove "$Shown" 0 0 windowsize "$Shown" 1020 760
for _ in $(seq 50); do
  read -r HL HT HR HB <<<"$(field rect "$(probe window TavreloForm5)")"
  [ "$((HR - HL))" -le 1024 ] && break
  sleep 0.1
done
screenshot "$work/history-scale2.png"
probe close TavreloForm5 >/dev/null
probe command Quitter1 >/dev/null
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
in_ns wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1

# The screenshots stay beside the build for a look.
cp "$work"/*.png "$Build/tests/win32/" 2>/dev/null
[ "$failures" -eq 0 ]
