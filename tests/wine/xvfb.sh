#!/usr/bin/env bash
# The X server fixture of the Windows build's window tests (tests/wine/CMakeLists.txt): wine draws
# the windows platform plugin's windows through X.
#
#   xvfb.sh start <folder>   starts Xvfb on a free display; <folder>/display names it, and
#                            cmake/wine-run.sh hands it to each test as DISPLAY
#   xvfb.sh stop <folder>    ends it
set -euo pipefail
folder=${2:?usage: xvfb.sh start|stop <folder>}
case "${1:-}" in
  start)
    mkdir -p "$folder"
    "$0" stop "$folder"
    rm -f "$folder/display"
    # In a session of its own, its output not CTest's pipe: CTest ends the fixture test, not it.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
      3>"$folder/display.new" </dev/null >/dev/null 2>&1 &
    echo $! >"$folder/pid"
    for _ in $(seq 100); do
      [ -s "$folder/display.new" ] && break
      sleep 0.1
    done
    if [ ! -s "$folder/display.new" ]; then
      echo "Xvfb did not start" >&2
      exit 1
    fi
    echo ":$(tr -d '\n' <"$folder/display.new")" >"$folder/display"
    rm -f "$folder/display.new"
    echo "Xvfb on $(cat "$folder/display")"
    ;;
  stop)
    if [ -f "$folder/pid" ]; then
      kill "$(cat "$folder/pid")" 2>/dev/null || true
      rm -f "$folder/pid" "$folder/display"
    fi
    ;;
  *)
    echo "usage: xvfb.sh start|stop <folder>" >&2
    exit 2
    ;;
esac
