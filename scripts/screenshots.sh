#!/usr/bin/env bash
# Renews docs/main-window.png and docs/help-window.png: starts the built program under Xvfb with
# openbox, generates a batch, opens the help window and photographs both windows with their
# frames. Needs a build (scripts/run.sh or scripts/test.sh) and the test packages.
# With --dark, under Qt's gtk3 platform theme and the Adwaita-dark GTK theme instead: the screen
# is photographed whole and cut to each window (the main window with its context menu open, in
# the desktop's dark colours), into docs/main-window-dark.png and docs/help-window-dark.png.
#   scripts/screenshots.sh [--dark] [path to Korvel]
set -euo pipefail
cd "$(dirname "$0")/.."
dark=
if [ "${1:-}" = --dark ]; then
  dark=1
  shift
fi
program=${1:-build/check/bin/Korvel}
# shellcheck source=../tests/support/x-server.sh
. tests/support/x-server.sh

if [ -z "${KORVEL_SHOTS_INSIDE:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$program" "$work/Korvel"
  KORVEL_SHOTS_INSIDE=1 KORVEL_SHOTS_DARK=$dark with_x_server "$0" "$work/Korvel"
  exit $?
fi
dark=${KORVEL_SHOTS_DARK:-}
work=$(dirname "$program")

# Photographs the whole screen and cuts out the smallest rectangle around the windows given,
# frames included (a menu has none).
shoot() {
  local out=$1 left=100000 top=100000 right=0 bottom=0 w h x y
  shift
  for id in "$@"; do
    read -r x y w h <<<"$(outer_rect "$id" || true)"
    ((x < left)) && left=$x
    ((y < top)) && top=$y
    ((x + w > right)) && right=$((x + w))
    ((y + h > bottom)) && bottom=$((y + h))
  done
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out"
}

start_window_manager
if [ -n "$dark" ]; then
  export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita-dark
fi
"$program" >/dev/null 2>&1 &
pid=$!
main=$(await_window '^Korvel  ver 1\.0$')
xdotool windowactivate --sync "$main"
sleep 0.5
# All five groups, 12 characters, 8 passwords, then Generate.
xdotool key --delay 50 Tab Tab space Tab space Tab space Tab Tab
xdotool type --delay 50 12
xdotool key --delay 50 Tab
xdotool type --delay 50 8
xdotool key Return
sleep 0.5
if [ -n "$dark" ]; then
  # The password area's context menu, which keeps the desktop's colours.
  before=$(xdotool search --onlyvisible --classname Korvel | sort)
  xdotool mousemove --window "$main" 330 205 click 3
  sleep 0.7
  menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --classname Korvel | sort))
  # shellcheck disable=SC2086 # one id per word
  shoot docs/main-window-dark.png "$main" $menu
  xdotool key Escape
  sleep 0.3
else
  import -frame -window "$main" docs/main-window.png
fi

xdotool mousemove --window "$main" 206 388 click 1
help=$(timeout 20 xdotool search --sync --onlyvisible --name '^Помощь$' | head -n 1)
sleep 0.5
if [ -n "$dark" ]; then
  shoot docs/help-window-dark.png "$help"
  echo "wrote docs/main-window-dark.png and docs/help-window-dark.png"
else
  import -frame -window "$help" docs/help-window.png
  echo "wrote docs/main-window.png and docs/help-window.png"
fi
kill "$pid"
