#!/usr/bin/env bash
# The two Windows deliverables, made by CPack from the install rules and tried under wine:
#   zip        every file the programs load is in it, and the portable marker; unpacked,
#              korvel-cli.exe runs there with nothing else on the search path, and Korvel.exe is
#              driven by e2e.sh as a user would, keeping its settings beside itself
#   installer  a silent install into Program Files with a Start-menu entry and an uninstaller,
#              without the marker; the installed Korvel.exe keeps its settings per user though
#              Program Files can be written (as for an elevated administrator: wine enforces no
#              access rights); a silent uninstall removes the program and leaves those settings
# Runs in a prefix of its own beside the caller's ($WINEPREFIX-packages, made on first use): wine's
# desktop process, which hands the clipboard to X, must belong to the X server of each run, and
# in the caller's prefix it may still serve another test's.
#
#   windows-packages.sh <build folder> <e2e.sh>
set -euo pipefail

build=${1:?usage: windows-packages.sh <build folder> <e2e.sh>}
e2e=${2:?usage: windows-packages.sh <build folder> <e2e.sh>}
wine=${KORVEL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver64
[ -x "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver
out=$build/packages
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# What a Windows path is on the Unix side, in this prefix.
unix_path() { "$wine" winepath -u "$1" </dev/null 2>/dev/null; }

# A program from the package must find what it loads in its own folder, not on the paths that
# the build's tests use.
unset WINEPATH
export WINEPREFIX=${WINEPREFIX:?the caller names a wine prefix}-packages
if [ ! -f "$WINEPREFIX/.korvel-ready" ]; then
  rm -rf "$WINEPREFIX"
  DISPLAY= "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null
  [ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix in $WINEPREFIX"
  touch "$WINEPREFIX/.korvel-ready"
fi
# Each run of the program with a fresh wine server, on its own X server.
fresh_wine() {
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null
}
trap fresh_wine EXIT
fresh_wine

rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G "ZIP;NSIS" >cpack.log 2>&1) ||
  { cat "$out/cpack.log" >&2; fail "cpack"; }
zip=$(ls "$out"/Korvel-*-win64.zip)
installer=$(ls "$out"/Korvel-*-win64.exe)

# --- the zip --------------------------------------------------------------------------------------
top=$(basename "$zip" .zip)
expected=(
  Korvel.exe korvel-cli.exe
  Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
  libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
  platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_ru.qm
)
listing=$(unzip -Z1 "$zip")
for file in "${expected[@]}"; do
  grep -qxF "$top/$file" <<<"$listing" || fail "the zip lacks $file: $listing"
done
grep -qi 'Korvel.ini$' <<<"$listing" && fail "the zip carries a Korvel.ini"
grep -qxF "$top/Korvel.portable" <<<"$listing" || fail "the zip lacks the portable marker Korvel.portable"
echo "zip: $(basename "$zip"), $(stat -c %s "$zip") bytes:"
unzip -Z1 "$zip" | grep -v '/$' | sed 's/^/  /'

unpacked=$out/unpacked
unzip -q "$zip" -d "$unpacked"
folder=$unpacked/$top
passwords=$("$wine" "$folder/korvel-cli.exe" --count 3 --length 10 --digits </dev/null 2>"$out/cli.err") ||
  { cat "$out/cli.err" >&2; fail "korvel-cli.exe from the unpacked zip"; }
[ "$(printf '%s\n' "$passwords" | grep -Ec '^[0-9]{10}'$'\r''?$')" -eq 3 ] ||
  fail "korvel-cli.exe from the unpacked zip printed: $passwords"
echo "zip: korvel-cli.exe runs from the unpacked folder"

fresh_wine
"$e2e" "$folder/Korvel.exe" || fail "Korvel.exe from the unpacked zip"
fresh_wine

# --- the installer --------------------------------------------------------------------------------
program_files=$(unix_path 'C:\Program Files')
installed=$program_files/Korvel
appdata=$(unix_path "$("$wine" cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')")
rm -rf "$installed"
"$wine" "$installer" /S </dev/null >/dev/null 2>&1 || fail "the installer ended with $?"
"$wineserver" -w </dev/null
for file in "${expected[@]}" Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -e "$installed/Korvel.portable" ] && fail "the installer put the portable marker into $installed"
menu=$(find "$(unix_path 'C:\ProgramData')" "$appdata/.." -iname 'Korvel.lnk' 2>/dev/null | head -n 1)
[ -n "$menu" ] || fail "no Start-menu entry Korvel.lnk"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel' </dev/null \
  >/dev/null 2>&1 || fail "no entry in the list of installed programs"
echo "installer: installed into $installed, Start-menu entry $menu"

# Wine enforces no access rights, so Program Files can be written here, as it can by an elevated
# administrator on Windows: the installed copy must keep its choices in %APPDATA%\Korvel all the
# same, and write nothing beside itself.
[ -w "$installed" ] || fail "$installed cannot be written: the case of an administrator is not tried"
fresh_wine
"$e2e" "$installed/Korvel.exe" "$appdata/Korvel/Korvel.ini" || fail "the installed Korvel.exe"
fresh_wine
[ -e "$installed/Korvel.ini" ] && fail "the installed copy wrote Korvel.ini into Program Files"
echo "installer: the installed copy keeps its choices in %APPDATA%\\Korvel\\Korvel.ini"

"$wine" "$installed/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller ended with $?"
"$wineserver" -w </dev/null
for _ in $(seq 50); do [ -e "$installed/Korvel.exe" ] || break; sleep 0.2; done
[ -e "$installed/Korvel.exe" ] && fail "the uninstaller left Korvel.exe"
[ -e "$menu" ] && fail "the uninstaller left the Start-menu entry"
[ -f "$appdata/Korvel/Korvel.ini" ] || fail "the uninstaller removed the user's settings"
rm -rf "$appdata/Korvel"
echo "installer: uninstalled"
echo "passed"
