#!/usr/bin/env bash
# Starts the built program under a real X server as a user would: keys and clicks through
# xdotool, the passwords read back through the clipboard, and Korvel.ini checked after closing.
# A Windows program (Korvel.exe, in a folder with everything it loads, such as the unpacked zip)
# runs under wine ($KORVEL_WINE, else Debian's wine64 loader), in the wine prefix of the caller.
# Exits 77 (skipped) when the X tools are missing.
set -euo pipefail

# With a second argument the program is an installed copy: it runs where it is, and the choices
# are looked for in the settings file named there instead of beside the program.
program=${1:?usage: e2e.sh <path to Korvel or Korvel.exe> [settings file of an installed copy]}
settings=${2:-}
run=()
if [[ $program == *.exe ]]; then
  run=("${KORVEL_WINE:-/usr/lib/wine/wine64}")
fi
# shellcheck source=common.sh
source "$(dirname "$0")/common.sh"
need_tools Xvfb openbox xdotool xclip xprop

if [ -z "${KORVEL_E2E_INSIDE:-}" ] && [ -n "$settings" ]; then
  rm -f "$settings"
  KORVEL_E2E_INSIDE=1 with_x_server "$0" "$program" "$settings"
  exit $?
elif [ -z "${KORVEL_E2E_INSIDE:-}" ]; then
  # The program goes into a folder of its own, so its Korvel.ini is this run's alone; the
  # portable marker goes with it, so that it keeps its choices there.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if [ ${#run[@]} -gt 0 ]; then
    cp -a "$(dirname "$program")/." "$work/"
    copy=$work/$(basename "$program")
  else
    cp "$program" "$work/Korvel"
    copy=$work/Korvel
  fi
  [ -e "$work/Korvel.portable" ] || cp "$(dirname "$program")/Korvel.portable" "$work/"
  KORVEL_E2E_INSIDE=1 with_x_server "$0" "$copy"
  exit $?
fi

work=$(dirname "$program")
if [ -n "$settings" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
start_openbox
"${run[@]}" "$program" >"$work/stdout" 2>&1 &
pid=$!

window=$(main_window)
xdotool windowactivate --sync "$window"
eventually active "$window" || fail "the main window did not become active"

# The focus starts on the digits box. Six Tabs reach the characters-per-password field (the
# other-symbols field is disabled), whose text is then all selected.
xdotool key --delay 60 Tab Tab Tab Tab Tab Tab
xdotool type --delay 60 12
xdotool key --delay 60 Tab
xdotool type --delay 60 3
# On to the save box; Space ticks it.
xdotool key --delay 60 Tab space
# Generate, by a click on its button (16, 376, 128 x 25 in the window).
xdotool mousemove --window "$window" 80 388 click 1

# The passwords take the focus once they are shown: select them all and copy, until the
# clipboard holds them (wine hands the clipboard over to X a little later).
passwords=
copied() {
  xdotool key --delay 60 ctrl+a ctrl+c
  passwords=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$passwords" ]
}
eventually copied || fail "nothing on the clipboard"
lines=$(printf '%s\n' "$passwords" | wc -l)
[ "$lines" -eq 3 ] || fail "expected 3 passwords, got $lines: $passwords"
printf '%s\n' "$passwords" | grep -Eqv '^[0-9a-z]{12}$' &&
  fail "a password is not 12 digits and small Latin letters: $passwords"

# Help opens the help window; Escape there only hides it, and the program runs on.
visible_help() { xdotool search --onlyvisible --name '^Помощь$' 2>/dev/null | head -n 1; }
help_shown() { [ -n "$(visible_help)" ]; }
help_hidden() { [ -z "$(visible_help)" ]; }
xdotool mousemove --window "$window" 206 388 click 1
eventually help_shown || true
help=$(visible_help)
[ -n "$help" ] || fail "Help did not show the help window"
xdotool windowactivate --sync "$help" key Escape
eventually help_hidden || fail "Escape did not hide the help window"
kill -0 "$pid" 2>/dev/null || fail "hiding the help window ended the program"

# Shown again, it stays open while the main window closes: the program ends all the same.
xdotool mousemove --window "$window" 206 388 click 1
eventually help_shown || fail "Help did not show the help window again"

# Escape in the main window closes it, which saves the choices since the save box is ticked.
xdotool windowactivate --sync "$window" key Escape
ended() { ! kill -0 "$pid" 2>/dev/null; }
eventually ended || fail "the program did not end after Escape"
wait "$pid" || fail "the program ended with code $?"

ini=${settings:-$work/Korvel.ini}
[ -f "$ini" ] || fail "no $ini"
for line in 'CB_N=1' 'CB_LS=1' 'CB_LB=0' 'CB_S=1' 'KSimv=12' 'KStrok=3'; do
  grep -Eqx "$line"$'\r'"?" "$ini" || fail "Korvel.ini lacks $line: $(cat "$ini")"
done
echo "passed: 3 passwords of 12 characters, help window hidden and shown, choices saved"
