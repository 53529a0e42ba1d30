#!/bin/sh
# Runs a Windows test program under wine and returns when the program ends. The first program in
# a wine prefix starts wine's own services (and a GUI program its desktop process), which inherit
# its output and outlive it; with that output a pipe, CTest would wait for them too, up to its
# timeout. The output goes through a file instead, which nobody waits on.
#
# It runs on the X server named in the file $KORVEL_DISPLAY_FILE (the tests' Xvfb fixture, which
# picks a free display when the run starts), else with no display at all.
#
#   wine-run.sh <program.exe> [arguments...]     (wine: $KORVEL_WINE, else Debian's wine64)
wine=${KORVEL_WINE:-/usr/lib/wine/wine64}
if [ -n "${KORVEL_DISPLAY_FILE:-}" ]; then
  DISPLAY=$(cat "$KORVEL_DISPLAY_FILE") || exit 1
  export DISPLAY
else
  unset DISPLAY
fi
out=$(mktemp) || exit 1
"$wine" "$@" >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
