#!/usr/bin/env bash
# Renews docs/main-window.png and docs/help-window.png: starts the built program under Xvfb with
# openbox, generates a batch, opens the help window and photographs both windows with their
# frames. Needs a build (scripts/run.sh or scripts/test.sh) and the test packages.
#   scripts/screenshots.sh [path to Korvel]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/check/bin/Korvel}

if [ -z "${KORVEL_SHOTS_INSIDE:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$program" "$work/Korvel"
  KORVEL_SHOTS_INSIDE=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$work/Korvel"
  exit $?
fi

openbox >/dev/null 2>&1 &
"$program" >/dev/null 2>&1 &
pid=$!
main=$(timeout 20 xdotool search --sync --name '^Korvel  ver 1\.0$' | head -n 1)
xdotool windowactivate --sync "$main"
sleep 0.5
# All five groups, 12 characters, 8 passwords, then Generate.
xdotool key --delay 50 Tab Tab space Tab space Tab space Tab Tab
xdotool type --delay 50 12
xdotool key --delay 50 Tab
xdotool type --delay 50 8
xdotool key Return
sleep 0.5
import -frame -window "$main" docs/main-window.png

xdotool mousemove --window "$main" 206 388 click 1
help=$(timeout 20 xdotool search --sync --onlyvisible --name '^Помощь$' | head -n 1)
sleep 0.5
import -frame -window "$help" docs/help-window.png
kill "$pid"
echo "wrote docs/main-window.png and docs/help-window.png"
