#!/usr/bin/env bash
# Log-off under a real X server and a real XSMP session manager (our own small one): the program
# must end without its closing step, leave Korvel.ini as it was and put up no box, whatever the
# save box says and whether or not the file could be written.
#   logoff.sh <path to Korvel> <path to korvel_test_session_manager>
# Exits 77 (skipped) when the X tools are missing.
set -euo pipefail

program=${1:?usage: logoff.sh <Korvel> <korvel_test_session_manager>}
manager=${2:?usage: logoff.sh <Korvel> <korvel_test_session_manager>}
. "$(dirname "$0")/common.sh"
need_tools Xvfb openbox xdotool xprop
in_own_x_server "$0" "$program" "$manager"

work=$(dirname "$program")
ini="$work/Korvel.ini"
export ICEAUTHORITY="$work/iceauthority"
title='^Korvel  ver 1\.0$'
pid=
sm_pid=

fail() {
  echo "FAIL: $*" >&2
  for f in "$work/stdout" "$work/sm.log"; do
    [ -f "$f" ] && { echo "--- $(basename "$f"):" >&2; cat "$f" >&2; }
  done
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$sm_pid" ] && kill "$sm_pid" 2>/dev/null
  exit 1
}

start_openbox

# The saved choices before each run: digits only, 7 characters, 4 passwords, save box ticked.
# CRLF line ends and the key order of the program's own writes.
write_ini() {
  rm -rf "$ini"
  printf '[Option]\r\nCB_N=1\r\nCB_LS=0\r\nCB_LB=0\r\nCB_RS=0\r\nCB_RB=0\r\nCB_O=0\r\nCB_S=1\r\nKSimv=7\r\nKStrok=4\r\nOther=\r\n' >"$ini"
  touch -d '2003-08-01 12:00:00' "$ini"
}

visible_titled() { xdotool search --onlyvisible --name "$title" 2>/dev/null | wc -l; }

# Starts the program under the session manager, waits for its window and ticks the Latin
# capitals box with a click (28, 64 in the window, 177 x 17), a change that any save would write.
start() {
  local checkpoint=$1 save_type=$2
  rm -f "$work/address" "$work/cue" "$work/sm.log" "$work/stdout"
  "$manager" --address-file "$work/address" --trigger "$work/cue" --checkpoint "$checkpoint" \
    --save-type "$save_type" >"$work/sm.log" 2>&1 &
  sm_pid=$!
  patiently test -s "$work/address" || fail "the session manager did not start"
  SESSION_MANAGER=$(cat "$work/address") "$program" >"$work/stdout" 2>&1 &
  pid=$!
  window=$(main_window)
  xdotool windowactivate --sync "$window"
  eventually active "$window" || fail "the main window did not become active"
  eventually grep -q '^checkpoint done' "$work/sm.log" ||
    fail "the program did not answer the checkpoint"
  xdotool mousemove --window "$window" 100 72 click 1
  # The click is only checked through the file a later save writes; this gives the program the
  # moment to take it before the session manager speaks.
  sleep 0.3
}

# Waits up to ten seconds for a process to end.
gone() { ! kill -0 "$1" 2>/dev/null; }
ended() { eventually gone "$1"; }

# The control run: the same click and an ordinary close by Escape does write the file, also
# after a checkpoint that asked the program to save its data (the session goes on after that).
write_ini
start both both
xdotool key Escape
ended "$pid" || fail "Escape did not end the program"
grep -q $'^CB_LB=1\r$' "$ini" || fail "an ordinary close did not save the click: $(cat -A "$ini")"
kill "$sm_pid" 2>/dev/null || true
wait "$sm_pid" 2>/dev/null || true
echo "control: after a checkpoint of type both, an ordinary close saved CB_LB=1"

logoff() {
  local save_type=$1 file=$2
  write_ini
  [ "$file" = unwritable ] && { rm -f "$ini"; mkdir "$ini"; }
  rm -rf "$work/before"
  cp -a "$ini" "$work/before"
  start local "$save_type"
  touch "$work/cue"
  ended "$sm_pid" || fail "[$save_type, $file] the log-off did not finish"
  sm_status=0
  wait "$sm_pid" || sm_status=$?
  sm_pid=
  [ "$sm_status" -eq 0 ] || fail "[$save_type, $file] the session manager reports $sm_status"
  ended "$pid" || fail "[$save_type, $file] the program did not end after Die"
  status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 0 ] || fail "[$save_type, $file] the program ended with code $status"
  [ "$(visible_titled)" -eq 0 ] || fail "[$save_type, $file] a window is left on screen"
  if [ "$file" = writable ]; then
    echo "  Korvel.ini before: $(tr -d '\r' <"$work/before" | paste -sd' ')"
    echo "  Korvel.ini after:  $(tr -d '\r' <"$ini" | paste -sd' '), modified $(stat -c %y "$ini" | cut -d. -f1)"
    cmp -s "$ini" "$work/before" || fail "[$save_type, $file] Korvel.ini changed: $(cat -A "$ini")"
    [ "$(stat -c %Y "$ini")" = "$(stat -c %Y "$work/before")" ] ||
      fail "[$save_type, $file] Korvel.ini was rewritten"
  else
    [ -d "$ini" ] && [ -z "$(ls -A "$ini")" ] || fail "[$save_type, $file] the folder changed"
  fi
  grep -q '^interact-request' "$work/sm.log" && fail "[$save_type, $file] the program asked to interact"
  echo "log-off ($save_type, $file file): program ended, code 0, Korvel.ini as before, no box"
}

for save_type in both global local none; do
  logoff "$save_type" writable
done
logoff both unwritable
logoff local unwritable
echo "passed: an ordinary close saves; every log-off leaves Korvel.ini as it was"
