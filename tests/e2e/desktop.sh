#!/usr/bin/env bash
# The real program on a GNOME-like desktop: Qt's gtk3 platform theme with the Adwaita-dark GTK
# theme, under openbox on a real X server, driven through xdotool and read back through xclip:
# - the focus starts on the digits box, and Enter there generates (the theme would have it toggle
#   the box); the choices saved at the end still have the digits ticked;
# - with punctuation in the pool, a double-click on a password offers the whole password to the
#   X11 primary selection;
# - "Выделить всё" from the password area's context menu offers all the passwords to it.
# Exits 77 (skipped) when the X tools, the gtk3 theme or Adwaita-dark are missing.
set -euo pipefail

program=${1:?usage: desktop.sh <path to Korvel>}
. "$(dirname "$0")/common.sh"
need_tools Xvfb openbox xdotool xclip xprop
if [ -z "${KORVEL_X_INSIDE:-}" ] && ! compgen -G '/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so' >/dev/null; then
  echo "skipped: the gtk3 platform theme is missing (scripts/deps.sh test installs it)"
  exit 77
fi
if [ -z "${KORVEL_X_INSIDE:-}" ] && [ ! -d /usr/share/themes/Adwaita-dark/gtk-3.0 ]; then
  echo "skipped: the Adwaita-dark GTK theme is missing (scripts/deps.sh test installs it)"
  exit 77
fi
in_own_x_server "$0" "$program"

work=$(dirname "$program")
pid=
start_openbox
QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita-dark "$program" >"$work/stdout" 2>&1 &
pid=$!
main=$(main_window)
xdotool windowactivate --sync "$main"
sleep 0.5

# What a selection holds, once the program has handed it over.
selection() {
  local text=
  for _ in $(seq 25); do
    text=$(xclip -o -selection "$1" 2>/dev/null) && [ -n "$text" ] && [ "$text" != stale ] && break
    sleep 0.2
  done
  printf '%s' "$text"
}
# Puts a marker into a selection and waits until it is there: xclip takes the selection in a
# child it forks, which on a busy machine may get to it only after the program has taken it.
holds_stale() { [ "$(xclip -o -selection "$1" 2>/dev/null)" = stale ]; }
mark_stale() {
  printf 'stale' | xclip -selection "$1" >/dev/null 2>&1
  patiently holds_stale "$1" || fail "xclip did not take the $1 selection"
}
all_passwords() {
  mark_stale clipboard
  xdotool key --delay 60 ctrl+a ctrl+c
  selection clipboard
}

# Enter from the digits box, where the focus starts: a batch of ten.
xdotool key Return
sleep 0.5
passwords=$(all_passwords)
[ "$(printf '%s\n' "$passwords" | wc -l)" -eq 10 ] ||
  fail "Enter on the digits box did not generate ten passwords: '$passwords'"
echo "Enter on the digits box: ten passwords"

# Other symbols too (a click on their box at 28, 112), and Enter there; then a double-click on the
# first password, in the middle of the area's first line.
xdotool mousemove --window "$main" 40 120 click 1
xdotool key Return
sleep 0.5
passwords=$(all_passwords)
first=$(printf '%s\n' "$passwords" | head -n 1)
[ ${#first} -eq 5 ] || fail "not a batch of five-character passwords: '$passwords'"
mark_stale primary
xdotool mousemove --window "$main" 196 213 click --repeat 2 --delay 80 1
sleep 0.3
picked=$(selection primary)
[ "$picked" = "$first" ] ||
  fail "a double-click on '$first' offered '$picked' to the primary selection"
echo "double-click: the whole password '$first'"

# "Выделить всё", the last entry of the area's context menu.
mark_stale primary
xdotool mousemove --window "$main" 196 300 click 3
sleep 0.5
xdotool key --delay 100 Up Return
picked=$(selection primary)
[ "$picked" = "$passwords" ] ||
  fail "\"Выделить всё\" offered '$picked' to the primary selection, not the passwords"
echo "\"Выделить всё\": all ten passwords in the primary selection"

# Tick the save box (28, 164) and close: the digits are still ticked.
xdotool mousemove --window "$main" 60 172 click 1
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid" || fail "the program ended with code $?"
pid=
grep -Eqx $'CB_N=1\r?' "$work/Korvel.ini" || fail "the digits were unticked: $(cat "$work/Korvel.ini")"
grep -Eqx $'CB_O=1\r?' "$work/Korvel.ini" || fail "the other symbols are not ticked"
echo "passed: Enter generates under the gtk3 theme, whole passwords and \"Выделить всё\" selected"
