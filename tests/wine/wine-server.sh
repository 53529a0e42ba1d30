#!/usr/bin/env bash
# The wine fixture of the Windows build's tests (tests/wine/CMakeLists.txt).
#
#   wine-server.sh start <TempProbe.exe>   makes the prefix $WINEPREFIX once; gives it the Windows
#                                         TEMP folder $KORVEL_WINE_TEMP when that is set; starts
#                                         the wine server that every test of the run then uses
#   wine-server.sh stop                   ends that server
#
# One server for the whole run, started before the first test and kept for a few seconds after
# each: two tests starting a server at once, or one connecting while an idle server quits, fail
# with "wine client error ... Connection reset by peer". The prefix's setup runs with no display
# and no standard input, as CI has neither.
set -euo pipefail
wine=${KORVEL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver
if [ -z "${WINEPREFIX:-}" ]; then
  echo "WINEPREFIX is not set: run the tests through a test preset (ctest --preset windows-core)" >&2
  exit 1
fi
export WINEPREFIX
unset DISPLAY

make_prefix() {
  [ -f "$WINEPREFIX/.korvel-ready" ] && return 0
  mkdir -p "$(dirname "$WINEPREFIX")"
  # Two runs at once on one prefix: the second waits for the first to make it.
  exec {lock_fd}>"$WINEPREFIX.lock"
  flock "$lock_fd"
  if [ ! -f "$WINEPREFIX/.korvel-ready" ]; then
    echo "a fresh prefix in $WINEPREFIX"
    rm -rf "$WINEPREFIX"
    "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
    touch "$WINEPREFIX/.korvel-ready"
  fi
  flock -u "$lock_fd"
}

# Windows' TEMP and TMP come from the user's registry, not from the Unix environment. A file that
# the Windows side writes into %TEMP% must then turn up in the folder.
set_temp() {
  local folder=$1 probe=$2 unix_folder
  unix_folder=$("$wine" winepath -u "$folder" </dev/null 2>/dev/null)
  mkdir -p "$unix_folder"
  rm -f "$unix_folder/korvel-temp-check"
  "$wine" reg add 'HKCU\Environment' /v TEMP /t REG_SZ /d "$folder" /f </dev/null >/dev/null 2>&1
  "$wine" reg add 'HKCU\Environment' /v TMP /t REG_SZ /d "$folder" /f </dev/null >/dev/null 2>&1
  "$wine" "$probe" </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null
  if [ ! -f "$unix_folder/korvel-temp-check" ]; then
    echo "wine's TEMP is not $folder ($unix_folder)" >&2
    exit 1
  fi
  rm -f "$unix_folder/korvel-temp-check"
  echo "TEMP=$folder ($unix_folder)"
}

case "${1:-}" in
  start)
    probe=${2:?usage: wine-server.sh start <TempProbe.exe>}
    make_prefix
    [ -n "${KORVEL_WINE_TEMP:-}" ] && set_temp "$KORVEL_WINE_TEMP" "$probe"
    # Its output is not CTest's pipe, or CTest would wait for the server to end.
    "$wineserver" -p5 </dev/null >/dev/null 2>&1 || true
    echo "wine server running for $WINEPREFIX"
    ;;
  stop)
    # Ended, not waited for: a server that never had a client would wait for its first one.
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null
    ;;
  *)
    echo "usage: wine-server.sh start <TempProbe.exe> | stop" >&2
    exit 2
    ;;
esac
