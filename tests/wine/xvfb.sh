#!/usr/bin/env bash
# The X server fixture of the Windows build's window tests (tests/wine/CMakeLists.txt): wine draws
# the windows platform plugin's windows through X.
#
#   xvfb.sh start <folder>   starts Xvfb (tests/support/x-server.sh) on a free display;
#                            <folder>/display names it, and
#                            cmake/wine-run.sh hands it to each test as DISPLAY
#   xvfb.sh stop <folder>    ends it
set -euo pipefail
folder=${2:?usage: xvfb.sh start|stop <folder>}
case "${1:-}" in
  start)
    mkdir -p "$folder"
    "$0" stop "$folder"
    # shellcheck source=../support/x-server.sh
    . "$(dirname "$0")/../support/x-server.sh"
    display=''
    # Its output in its log, not CTest's pipe: CTest ends the fixture test, not the server.
    if ! start_xvfb "$folder" </dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$folder/log" >&2
      exit 1
    fi
    echo "$xvfb" >"$folder/pid"
    echo ":$display" >"$folder/display"
    echo "Xvfb on :$display"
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
