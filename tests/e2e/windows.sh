#!/usr/bin/env bash
# The two windows and the message boxes as a window manager (openbox) sees them, on a real X
# server, with the program started on a command line of Qt's own options that it must ignore:
# - the help window is not transient for the main window, so it can lie behind it: the window
#   manager's own stacking list puts the main window in front once it is activated (as by its
#   taskbar entry or Alt+Tab) or clicked, and Help brings the help window to the front again; the
#   help window keeps off the taskbar instead (one taskbar entry); minimising the main window
#   takes both off the screen, and restoring brings back whichever were visible;
# - both message boxes (the empty-pool message, the failure report) are centred on the screen by
#   their outer frame, as the main window and the help window are.
# Exits 77 (skipped) when the X tools are missing.
set -euo pipefail

program=${1:?usage: windows.sh <path to Korvel> <its desktop entry>}
desktop_entry=${2:?usage: windows.sh <path to Korvel> <its desktop entry>}
. "$(dirname "$0")/common.sh"
need_tools Xvfb openbox xdotool xprop xwininfo
in_own_x_server "$0" "$program" "$desktop_entry"

work=$(dirname "$program")
title='^Korvel  ver 1\.0$'
screen_w=1024
screen_h=768
pid=
start_openbox

# The settings file cannot be written: a folder stands in its place.
mkdir "$work/Korvel.ini"

# Qt's own options: mirrored layout, another window title, another style, another platform and
# another display (neither exists here). None may take effect, as Korvel(1) says.
"$program" -reverse -qwindowtitle Fremd -style fusion -session korvel_1 -platform offscreen \
  -display :1000 >"$work/stdout" 2>&1 &
pid=$!
main=$(await_window "$title") ||
  fail "no window titled 'Korvel  ver 1.0' (is -qwindowtitle obeyed?)"
xdotool windowactivate --sync "$main"
sleep 0.5

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/.*window state: //p'; }
hex() { printf '0x%x' "$1"; }

# Keys go through XTEST to the active window: an event sent to a window that the key closes
# would fail once the window is gone.

# Waits until a window other than the main window, titled as the application, is on screen.
message_box() {
  local box=
  for _ in $(seq 50); do
    box=$(visible "$title" | grep -vx "$main" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
  done
  echo "$box"
}

# The outer rectangle (frame included) must be centred on the screen, halves truncated. The
# program corrects its first guess once the window manager has framed the window: on a busy
# machine that may take a moment, so the rectangle is looked at for up to five seconds.
check_centred() {
  local what=$1 id=$2 rect='' left top outer_w outer_h want_left want_top
  for _ in $(seq 50); do
    sleep 0.1
    rect=$(outer_rect "$id") || { rect=; continue; }
    read -r left top outer_w outer_h <<<"$rect"
    want_left=$(((screen_w - outer_w) / 2))
    want_top=$(((screen_h - outer_h) / 2))
    [ "$left" -eq "$want_left" ] && [ "$top" -eq "$want_top" ] && break
  done
  [ -n "$rect" ] || fail "$what: openbox gave it no frame"
  echo "$what: outer ${outer_w}x${outer_h} at $left,$top; centred would be $want_left,$want_top"
  [ "$left" -eq "$want_left" ] && [ "$top" -eq "$want_top" ] ||
    fail "$what is not centred on the screen by its outer frame"
}

# The main window itself, for comparison.
check_centred "main window" "$main"

# Docks and panels put a window with its launcher when the window's class (WM_CLASS, instance and
# class) names the desktop entry's StartupWMClass.
want_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$want_class" ] || fail "$desktop_entry has no StartupWMClass"
wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*= //p')
[ "$(sed 's/.*, "\(.*\)"$/\1/' <<<"$wm_class")" = "$want_class" ] ||
  fail "the window's class ($wm_class) is not the desktop entry's StartupWMClass ($want_class)"
echo "window class $wm_class, the desktop entry's StartupWMClass $want_class"

# Waits for a message box, checks that it is centred, answers it with Enter (its one button,
# OK) and checks that it went away.
answer_centred_box() {
  local what=$1 box
  box=$(message_box)
  [ -n "$box" ] || fail "no $what"
  check_centred "$what" "$box"
  xdotool windowactivate --sync "$box"
  xdotool key Return
  sleep 0.3
  [ -z "$(visible "$title" | grep -vx "$main")" ] || fail "the $what did not go away"
}

# The empty-pool message: untick the digits and the Latin small letters, then Generate. (With
# -reverse obeyed the boxes would lie mirrored, and nothing would be unticked.)
xdotool mousemove --window "$main" 40 40 click 1
xdotool mousemove --window "$main" 40 56 click 1
xdotool key Return
answer_centred_box "empty-pool message"

# The window manager's stacking list, bottom to top; a window's place in it.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //' | tr -d ' ' | tr ',' '\n'; }
place() { stacking | grep -nx "$(hex "$1")" | cut -d: -f1; }
above() { [ "$(place "$1")" -gt "$(place "$2")" ]; }
wait_above() {
  for _ in $(seq 30); do above "$1" "$2" && return 0; sleep 0.1; done
  return 1
}

# Help shows the help window in front.
xdotool mousemove --window "$main" 206 388 click 1
help=
for _ in $(seq 50); do help=$(visible '^Помощь$' | head -n 1); [ -n "$help" ] && break; sleep 0.1; done
[ -n "$help" ] || fail "Help did not show the help window"
check_centred "help window" "$help"
wait_above "$help" "$main" || fail "Help did not bring the help window to the front: $(stacking)"

# Not transient for the main window, which would keep it above; off the taskbar instead.
owner=$(xprop -id "$help" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
[ -z "$owner" ] ||
  fail "the help window is transient for $owner, so it can never go behind the main window"
help_state=$(xprop -id "$help" _NET_WM_STATE)
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$help_state" ||
  fail "the help window has a taskbar entry of its own ($help_state)"
xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR &&
  fail "the main window is kept off the taskbar"
echo "help window: no WM_TRANSIENT_FOR, $help_state"

# The main window comes in front of it when activated, as by its taskbar entry or Alt+Tab ...
xdotool windowactivate --sync "$main"
wait_above "$main" "$help" ||
  fail "activated, the main window stayed behind the help window: $(stacking)"
# ... Help brings the help window to the front again ...
xdotool mousemove --window "$main" 206 388 click 1
wait_above "$help" "$main" || fail "Help did not bring the help window back to the front"
# ... and so does a click on the main window for the main window. The help window, centred and
# a little taller, is moved aside first so that a part of the main window shows.
xdotool windowmove --sync "$help" 0 0
xdotool mousemove --window "$main" 370 300 click 1
wait_above "$main" "$help" ||
  fail "a click did not bring the main window in front of the help window: $(stacking)"
echo "stacking: the main window in front when activated or clicked, the help window on Help"

# Minimising the main window takes both off the screen; restoring brings both back, the main
# window in front.
xdotool windowminimize --sync "$main"
sleep 0.5
[ "$(wm_state "$main")" = Iconic ] || fail "the main window is not minimised: $(wm_state "$main")"
[ -z "$(visible "$title")$(visible '^Помощь$')" ] || fail "a window is still visible"
xdotool windowactivate --sync "$main"
sleep 0.5
[ "$(wm_state "$main")" = Normal ] || fail "the main window did not come back: $(wm_state "$main")"
[ -n "$(visible '^Помощь$')" ] || fail "the help window did not come back"
[ "$(wm_state "$help")" = Normal ] || fail "the help window did not come back: $(wm_state "$help")"
wait_above "$main" "$help" || fail "restored, the main window lies behind the help window"
echo "minimise and restore: both windows left the screen and came back"

# With the help window closed, restoring brings back only the main window.
xdotool windowactivate --sync "$help" key Escape
sleep 0.5
[ -z "$(visible '^Помощь$')" ] || fail "Escape did not hide the help window"
xdotool windowminimize --sync "$main"
sleep 0.5
xdotool windowactivate --sync "$main"
sleep 0.5
[ "$(wm_state "$main")" = Normal ] || fail "the main window did not come back"
[ -z "$(visible '^Помощь$')" ] || fail "restoring brought back the closed help window"
echo "minimise and restore with the help window closed: only the main window came back"

# The failure report: tick the save box (28, 164 in the window), close; the file cannot be written.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 60 172 click 1
xdotool key Escape
answer_centred_box "failure report"
kill -0 "$pid" 2>/dev/null || fail "the program ended although the save failed"

# Untick the save box and close: the program ends.
xdotool windowactivate --sync "$main"
xdotool mousemove --window "$main" 60 172 click 1
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "the program ended with code $?"
pid=
echo "passed: Qt's options ignored, help window beside the main window, both boxes centred"
