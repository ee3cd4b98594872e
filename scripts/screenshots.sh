#!/usr/bin/env bash
# Makes the screenshots of the manual from the program itself, so that they show the program as it
# is: a sample data home made with tresolin-tool, the program on a virtual screen with a window
# manager, real key presses, and one picture of the active window per shot, written to
# resources/manual/bilder/<name>.png.
#
#   bash scripts/screenshots.sh [BUILD_DIR]        (default build/default, built beforehand)
#
# Needs the Debian packages xvfb, openbox, xdotool, x11-utils and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
program=$build/shell/tresolin
tool=$build/tools/tresolin-tool
out=$PWD/resources/manual/bilder

missing=()
for need in Xvfb:xvfb openbox:openbox xdotool:xdotool xwininfo:x11-utils xprop:x11-utils import:imagemagick; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need##*:}")
done
if ((${#missing[@]})); then
  echo "screenshots.sh: missing packages: ${missing[*]}" >&2
  exit 1
fi
[ -x "$program" ] && [ -x "$tool" ] || {
  echo "screenshots.sh: build $build first" >&2
  exit 1
}

work=$(mktemp -d)
cleanup() {
  # The program first, and wait for it: it writes its profile as it ends.
  for pid in ${app_pid:-} ${wm_pid:-} ${x_pid:-}; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# The sample: three shares and an index with a year of prices (a fixed random walk, so that every
# run draws the same pictures), and a portfolio holding two of them.
home=$work/home
"$tool" --home "$home" init
for name in "Muster AG" "Beispiel Werke" "Probe Bank" "Index 30"; do
  art=Aktie
  [ "$name" = "Index 30" ] && art=Aktien-Index
  "$tool" --home "$home" add-security "$art" "$name" --boersenplatz Frankfurt --waehrung DM >/dev/null
done
awk 'BEGIN {
  srand(1994)
  split("31 28 31 30 31 30 31 31 30 31 30 31", days, " ")
  start[0] = 120; start[1] = 45; start[2] = 310; start[3] = 1800
  for (n = 0; n < 4; n++) {
    price = start[n]
    weekday = 0
    for (m = 1; m <= 12; m++) for (d = 1; d <= days[m]; d++) {
      weekday = (weekday + 1) % 7
      if (weekday >= 5) continue
      price *= 1 + (rand() - 0.48) * 0.03
      printf "%d;%.2f;%02d.%02d.1994\n", n, price, d, m
    }
  }
}' | "$tool" --home "$home" store-prices >/dev/null
"$tool" --home "$home" depot-add "Mein Depot" >/dev/null
"$tool" --home "$home" depot-buy 0 0 118,50 100 14.02.1994
"$tool" --home "$home" depot-buy 0 2 305 20 02.05.1994

# start_program SCALE: the program on a virtual screen of 1024 x 768 classic pixels, each SCALE
# pixels wide (QT_SCALE_FACTOR), with a window manager.
start_program() {
  local scale=$1
  display=:$((150 + RANDOM % 40))
  Xvfb "$display" -screen 0 "$((1024 * scale))x$((768 * scale))x24" -nolisten tcp >/dev/null 2>&1 &
  x_pid=$!
  export DISPLAY=$display
  for _ in $(seq 1 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
  unset QT_QPA_PLATFORM
  QT_SCALE_FACTOR=$scale TRESOLIN_HOME=$home XDG_CONFIG_HOME=$work/config/$scale "$program" &
  app_pid=$!
  for _ in $(seq 1 100); do xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 1
  main=$(xdotool getactivewindow)
}
stop_program() {
  for pid in $app_pid $wm_pid $x_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  app_pid= wm_pid= x_pid=
}
start_program 1
mkdir -p "$out"

# shot NAME KEY...: presses the keys, then takes the active window with its frame (a picture of the
# whole screen, cut to the window: a window's own picture misses the frame and can wait forever on
# a window that is busy). A dialog shot whose keys open no new window is left out.
shot() {
  local name=$1
  shift
  for key in "$@"; do
    xdotool key --clearmodifiers "$key"
    sleep 0.7
  done
  local window X Y WIDTH HEIGHT left right top bottom
  window=$(xdotool getactivewindow)
  case $name in
    hauptfenster* | kursgrafik | depot) ;;
    *)
      if [ "$window" = "$main" ]; then
        echo "screenshots.sh: $name opened no window, left out" >&2
        return
      fi
      ;;
  esac
  # The client's place on the screen as the X server has it (xdotool's own answer counts the frame
  # in twice under openbox).
  X=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
  WIDTH=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
  HEIGHT=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
  IFS=', ' read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= //p')
  import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
    +repage "$out/$name.png"
  echo "$out/$name.png"
}

shot beobachtete_papiere ctrl+p
shot papier_aufnehmen alt+n
xdotool key Escape Escape Escape
sleep 0.5
shot kurseingabe ctrl+m
xdotool key Escape
sleep 0.5
shot btx_beschreibungen ctrl+b
xdotool key Escape
sleep 0.5
# A chart of three securities with two averages; Alt+H adds the security chosen in the list.
shot kursgrafik_festlegen alt+k n alt+b Home alt+h alt+b Down alt+h alt+b Down alt+h alt+3 alt+9
shot kursgrafik alt+o
shot gespeicherte_depots ctrl+d
shot depot Return
# Both windows side by side, for the picture of the whole program.
shot hauptfenster alt+f n
shot hilfe alt+h x

# The same frame at the classic size and on a screen of twice the pixels (HiDPI), as a pair: a
# chart of two securities with the 30-day average (Alt+H adds the chosen one) beside the portfolio.
for scale in 1 2; do
  stop_program
  start_program "$scale"
  shot "hauptfenster_${scale}x" alt+k n alt+b Home alt+h alt+b Down alt+h alt+3 alt+o ctrl+d Return alt+f n
done
