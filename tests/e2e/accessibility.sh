#!/usr/bin/env bash
# What a screen reader hears of the built program: starts it under Xvfb with a session bus and
# the accessibility bus switched on, as a screen reader switches it on, and reads both windows'
# trees over AT-SPI (accessibility.py). Exits 77 (skipped) when the tools are missing.
set -euo pipefail

program=${1:?usage: accessibility.sh <path to Korvel>}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=common.sh
. "$here/common.sh"
need_tools Xvfb openbox xdotool xprop dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher
# The distribution's Python, which has pyatspi, whatever python3 comes first on PATH.
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "skipped: python3-pyatspi is not installed (scripts/deps.sh test installs it)"
  exit 77
fi

if [ -z "${KORVEL_A11Y_INSIDE:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$program" "$work/Korvel"
  # Portable, as in the build tree: no account's saved choices can change what is heard.
  cp "$(dirname "$program")/Korvel.portable" "$work/"
  # A bus and an X server of this run's own; both end with it.
  KORVEL_A11Y_INSIDE=1 timeout 280 dbus-run-session -- \
    "$here/../support/x11-run.sh" "$0" "$work/Korvel" 2>"$work/stderr" ||
    { status=$?; cat "$work/stderr" >&2; exit "$status"; }
  exit 0
fi

work=$(dirname "$program")
start_openbox
# What a screen reader does on start: ask the accessibility bus to be enabled. Programs that start
# afterwards see it and speak on the bus. The bus's launcher is started for this call, which on a
# busy machine may take longer than dbus-send's usual 25 seconds.
dbus-send --session --print-reply --reply-timeout=$((x_patience * 1000)) --dest=org.a11y.Bus \
  /org/a11y/bus org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null
"$program" >"$work/stdout" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(main_window)
xdotool windowactivate --sync "$window"
sleep 0.3
/usr/bin/python3 "$here/accessibility.py" Korvel
