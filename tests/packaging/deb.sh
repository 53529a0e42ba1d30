#!/usr/bin/env bash
# packaging.deb: the Debian packages korvel and korvel-cli that packaging.deb_build made with
# Debian's own tools (build-deb.sh), tried as an administrator and two users would try them:
#   look     each package's files and dependencies (korvel-cli needs no Qt), lintian --pedantic
#            with no error and no warning
#   install  both with apt-get
#   use      root (HOME /root) and a second account made for the test start /usr/bin/Korvel
#            under Xvfb, tick choices, save, start again to see them loaded, and read them back
#            with korvel-cli --settings; each account's Korvel.ini must land in its own
#            ~/.config/Korvel (mode 700), none beside the program
#   purge    korvel, then korvel-cli; after each, nothing new in /usr, /etc or /var that no
#            installed package owns, outside dpkg's and apt's own records
#
# It changes the system, so it runs as root only (CI does) and exits 77 (skipped) otherwise, or
# when a tool or the packages are missing. The packages and the account are removed however the
# test ends (trap), one run at a time on this machine (a lock file), and korvel packages that were
# installed before are left alone.
#
#   deb.sh <folder with the packages>
set -euo pipefail

title='^Korvel  ver 1\.0$'

# ---- An account's part, run as that account on an X server of its own ---------------------------
if [ "${1:-}" = --as-user ]; then
  logs=$2
  # Copied beside this script, where the account can read it.
  # shellcheck source=../support/x-server.sh
  . "$(dirname "$0")/x-server.sh"
  fail() {
    echo "FAIL: $*" >&2
    cat "$logs"/korvel-*.log >&2 2>/dev/null || true
    exit 1
  }
  start_window_manager "$logs/openbox.log" || fail "openbox did not start"

  # Starts the installed program as a user would, by its path, and waits for its window.
  start() {
    /usr/bin/Korvel >"$logs/korvel-$1.log" 2>&1 &
    pid=$!
    window=$(await_window "$title") || fail "the main window did not appear"
    xdotool windowactivate --sync "$window"
    sleep 0.3
  }
  closed() {
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end after Escape"
    wait "$pid" || fail "the program ended with code $?"
  }

  start first
  # The focus starts on the digits box. Two Tabs reach Latin capitals, ticked by Space; four more
  # reach the characters-per-password field (the other-symbols field is disabled), whose text is
  # then all selected; then the number of passwords and the save box.
  xdotool key --delay 60 Tab Tab space Tab Tab Tab Tab
  xdotool type --delay 60 16
  xdotool key --delay 60 Tab
  xdotool type --delay 60 4
  xdotool key --delay 60 Tab space
  # Escape closes the window, which saves since the box is ticked.
  xdotool key --delay 60 Escape
  closed

  # A second start loads them: Enter generates 4 passwords of 16 digits and Latin letters.
  start second
  xdotool key --delay 60 Return
  # The passwords take the focus once shown: select them all and copy, until the clipboard holds
  # them (a fixed pause was too short on a busy machine).
  passwords=
  for _ in $(seq 100); do
    xdotool key --delay 60 ctrl+a ctrl+c
    passwords=$(xclip -o -selection clipboard 2>/dev/null) && [ -n "$passwords" ] && break
    sleep 0.1
  done
  [ -n "$passwords" ] || fail "nothing on the clipboard"
  lines=$(printf '%s\n' "$passwords" | wc -l)
  [ "$lines" -eq 4 ] || fail "the second start did not load 4 passwords: $passwords"
  printf '%s\n' "$passwords" | grep -Eqv '^[0-9a-zA-Z]{16}$' &&
    fail "a password is not 16 digits and Latin letters: $passwords"
  xdotool key --delay 60 Escape
  closed
  exit 0
fi

# ---- The administrator's part, as root --------------------------------------------------------------
packages=${1:?usage: deb.sh <folder with the packages>}
# apt-get takes a file for a package's name unless its path starts with / or ./.
[ -d "$packages" ] && packages=$(cd "$packages" && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: packaging.deb installs and removes system packages, so it runs as root only (CI runs as root)"
  exit 77
fi
for tool in dpkg-deb apt-get lintian runuser useradd userdel flock Xvfb openbox xdotool xclip xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/deps.sh test installs it)"
    exit 77
  fi
done
arch=$(dpkg --print-architecture)
gui=$(ls "$packages"/korvel_*_"$arch".deb 2>/dev/null | head -n 1)
cli=$(ls "$packages"/korvel-cli_*_"$arch".deb 2>/dev/null | head -n 1)
changes=$(ls "$packages"/korvel_*_"$arch".changes 2>/dev/null | head -n 1)
if [ -z "$gui" ] || [ -z "$cli" ] || [ -z "$changes" ]; then
  echo "skipped: no packages in $packages (packaging.deb_build makes them)"
  exit 77
fi

# CTest 3.25 kills a test that overruns its TIMEOUT with SIGKILL, which no trap outlives. So the
# run keeps its own time: after KORVEL_DEB_TIME_LIMIT seconds (10 minutes) every process of it gets
# TERM, and the trap below has 5 more minutes to take the packages off again. (The time limits of
# single steps below are --foreground ones, so that they stay in this process group.)
if [ -z "${KORVEL_DEB_WATCHED:-}" ]; then
  KORVEL_DEB_WATCHED=1 exec timeout -k 300 "${KORVEL_DEB_TIME_LIMIT:-600}" "$0" "$@"
fi

# One run at a time on this machine, whichever build folder it comes from.
lockdir=/run/lock
[ -d "$lockdir" ] && [ -w "$lockdir" ] || lockdir=/tmp
exec 9>"$lockdir/korvel-packaging-deb.lock"
flock -w 300 9 || { echo "FAIL: another packaging.deb run kept the lock for 5 minutes" >&2; exit 1; }

state() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true; }
for package in korvel korvel-cli; do
  case $(state "$package") in
    '' | not-installed) ;;
    *)
      echo "skipped: a $package package is here already ($(state "$package")) and this test does" \
           "not replace it (apt-get purge $package lets it run)"
      exit 77
      ;;
  esac
done

work=$(mktemp -d /tmp/korvel-deb.XXXXXX)
chmod 755 "$work"
ours=0
account=
root_config=
# Takes a package off, even after an install that was cut off half-way: dpkg may hold its lock
# for a moment yet, and work it left unfinished (the triggers of the manual-page index and the
# desktop database, say) must be finished before apt does anything else.
finish_dpkg() {
  local attempt
  for attempt in $(seq 30); do
    [ -z "$(dpkg --audit 2>/dev/null)" ] && return 0
    DEBIAN_FRONTEND=noninteractive dpkg --configure -a >/dev/null 2>&1 && return 0
    sleep 2
  done
  return 1
}
purge_package() {
  local attempt
  for attempt in 1 2 3; do
    finish_dpkg || true
    case $(state "$1") in '' | not-installed) return 0 ;; esac
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 purge -y -qq "$1" \
      >/dev/null 2>&1 || sleep 2
  done
  finish_dpkg
  case $(state "$1") in '' | not-installed) return 0 ;; *) return 1 ;; esac
}
cleanup() {
  local status=$?
  trap '' INT TERM HUP
  if [ "$ours" = 1 ]; then
    echo "purging the packages after a failure"
    purge_package korvel || echo "could not purge the korvel package" >&2
    purge_package korvel-cli || echo "could not purge the korvel-cli package" >&2
  fi
  [ -n "$account" ] && userdel --force --remove "$account" >/dev/null 2>&1
  [ -n "$root_config" ] && rm -rf "$root_config"
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- Look at the packages
for deb in "$gui" "$cli"; do
  echo "--- $(basename "$deb")"
  dpkg-deb -I "$deb"
  dpkg-deb -c "$deb"
done
files_of() { dpkg-deb -c "$1" | awk '{print $6}'; }
gui_files=$(files_of "$gui")
cli_files=$(files_of "$cli")
for path in ./usr/bin/Korvel ./usr/share/man/man1/Korvel.1.gz \
            ./usr/share/applications/org.example.Korvel.desktop \
            ./usr/share/metainfo/org.example.Korvel.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.example.Korvel.svg \
            ./usr/share/icons/hicolor/16x16/apps/org.example.Korvel.png \
            ./usr/share/icons/hicolor/32x32/apps/org.example.Korvel.png \
            ./usr/share/icons/hicolor/48x48/apps/org.example.Korvel.png \
            ./usr/share/icons/hicolor/256x256/apps/org.example.Korvel.png \
            ./usr/share/doc/korvel/copyright ./usr/share/doc/korvel/changelog.gz; do
  grep -qx -- "$path" <<<"$gui_files" || fail "korvel lacks $path"
done
for path in ./usr/bin/korvel-cli ./usr/share/man/man1/korvel-cli.1.gz \
            ./usr/share/bash-completion/completions/korvel-cli \
            ./usr/share/doc/korvel-cli/copyright ./usr/share/doc/korvel-cli/changelog.gz; do
  grep -qx -- "$path" <<<"$cli_files" || fail "korvel-cli lacks $path"
done
grep -q korvel-cli <<<"$gui_files" && fail "korvel carries korvel-cli's files"
grep -qi 'Korvel\.portable' <<<"$gui_files$cli_files" && fail "a package carries the portable marker"
has_dependency() { grep -Eq "(^|, )$2( |,|$)" <<<"$(dpkg-deb -f "$1" Depends)"; }
for need in libqt6widgets6 libsodium23 libc6 fonts-liberation2 fonts-dejavu-core \
            qt6-translations-l10n; do
  has_dependency "$gui" "$need" || fail "korvel's Depends lacks $need"
done
has_dependency "$cli" libsodium23 || fail "korvel-cli's Depends lacks libsodium23"
grep -Eqi 'qt|fonts-' <<<"$(dpkg-deb -f "$cli" Depends)" &&
  fail "korvel-cli depends on Qt or fonts: $(dpkg-deb -f "$cli" Depends)"
version=$(dpkg-deb -f "$cli" Version)

echo "--- lintian --pedantic $(basename "$changes")"
lint_status=0
lint=$(timeout --foreground 300 lintian --pedantic --display-info --fail-on error,warning \
  "$changes" 2>&1) || lint_status=$?
# Root is the test's condition; lintian's remark about it is no finding.
grep -v 'running with root privileges' <<<"$lint" || true
[ "$lint_status" -eq 0 ] || fail "lintian found errors or warnings"

# ---- A second account of its own, made before the snapshot below (useradd changes /etc), and
# removed again at the end.
account=korveltest$$
useradd --create-home --shell /bin/sh --comment "Korvel package test" "$account" ||
  { account=; fail "useradd failed"; }

# ---- What is in /usr, /etc and /var before: the purges must leave no more than this. dpkg's and
# apt's own records and logs change with any install, and so do the caches that other packages
# keep up to date (man-db's index, fontconfig's cache of the installed fonts, which a program that
# root runs refreshes): they are not looked at.
snapshot() {
  find /usr /etc /var -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt \
    -o -path /var/log -o -path /var/tmp -o -path /var/cache/debconf -o -path /var/cache/man \
    -o -path /var/cache/fontconfig -o -path /var/cache/ldconfig \) -prune -o -print | sort
}
# New paths since the snapshot that no installed package owns (a package that another program
# installs meanwhile is not this test's concern).
leftovers() {
  comm -13 "$work/before" <(snapshot) | comm -23 - <(sort -u /var/lib/dpkg/info/*.list)
}
snapshot >"$work/before"

# ---- Install as an administrator would
ours=1
DEBIAN_FRONTEND=noninteractive timeout --foreground 300 apt-get install -y -qq \
  --no-install-recommends "$gui" "$cli" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install failed"; }
for package in korvel korvel-cli; do
  [ "$(state "$package")" = installed ] || fail "$package is not installed: $(state "$package")"
done
[ -e /usr/bin/Korvel.ini ] && fail "/usr/bin/Korvel.ini is there before any start"

# ---- Use it: start the window, save, start again, read the choices with korvel-cli
cp "$0" "$work/deb.sh"
support=$(dirname "$0")/../support
cp "$support/x-server.sh" "$support/x11-run.sh" "$work/"
chmod 755 "$work/deb.sh" "$work/x11-run.sh"
chmod 644 "$work/x-server.sh"
# use <account> <home>: the window and korvel-cli as that account, with a login's environment.
use() {
  local who=$1 home=$2 logs="$work/logs-$1"
  mkdir "$logs"
  chown "$who" "$logs"
  runuser -u "$who" -- env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 \
    timeout --foreground 240 "$work/x11-run.sh" "$work/deb.sh" --as-user "$logs" ||
    fail "the run as $who failed"
  local ini=$home/.config/Korvel/Korvel.ini
  [ -f "$ini" ] || fail "no $ini for $who"
  [ "$(stat -c '%U %a' "$home/.config/Korvel")" = "$who 700" ] ||
    fail "$home/.config/Korvel is $(stat -c '%U %a' "$home/.config/Korvel"), not $who's with mode 700"
  for line in CB_N=1 CB_LS=1 CB_LB=1 CB_RS=0 CB_RB=0 CB_O=0 CB_S=1 KSimv=16 KStrok=4; do
    grep -Eqx "$line"$'\r'"?" "$ini" || fail "$ini lacks $line: $(cat "$ini")"
  done
  [ -e /usr/bin/Korvel.ini ] && fail "the installed copy run by $who wrote /usr/bin/Korvel.ini"
  echo "$who: Korvel.ini landed in $ini"

  local said passwords
  said=$(runuser -u "$who" -- env -i PATH=/usr/bin:/bin HOME="$home" korvel-cli --version) ||
    fail "korvel-cli --version as $who ended with $?"
  [ "$said" = "korvel-cli $version" ] || fail "korvel-cli --version said: $said"
  passwords=$(runuser -u "$who" -- env -i PATH=/usr/bin:/bin HOME="$home" korvel-cli --settings) ||
    fail "korvel-cli --settings as $who ended with $?"
  [ "$(grep -Ecx '[0-9a-zA-Z]{16}' <<<"$passwords")" -eq 4 ] ||
    fail "korvel-cli --settings as $who did not read the window's choices: $passwords"
  echo "$who: korvel-cli --version says \"$said\"; --settings reads the window's choices"
}

# Root, in root's own home unless Korvel's folder is there already (then in a scratch home).
root_home=/root
if [ -e /root/.config/Korvel ]; then
  root_home=$work/root-home
  mkdir -m 700 "$root_home"
  echo "root: /root/.config/Korvel is there already and stays untouched; root runs with HOME=$root_home"
else
  [ -e /root/.config ] && root_config=/root/.config/Korvel || root_config=/root/.config
fi
use root "$root_home"

use "$account" "$(getent passwd "$account" | cut -d: -f6)"

# ---- Purge korvel, then korvel-cli
check_clean() {
  local left
  left=$(leftovers)
  [ -z "$left" ] || fail "purging $1 left behind: $left"
}
DEBIAN_FRONTEND=noninteractive timeout --foreground 300 apt-get purge -y -qq korvel \
  >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "apt-get purge korvel failed"; }
case $(state korvel) in '' | not-installed) ;; *) fail "korvel is still there: $(state korvel)" ;; esac
for path in /usr/bin/Korvel /usr/share/man/man1/Korvel.1.gz /usr/share/doc/korvel \
            /usr/share/applications/org.example.Korvel.desktop; do
  [ -e "$path" ] && fail "$path is still there"
done
korvel-cli --count 1 >/dev/null || fail "korvel-cli does not run without korvel"
check_clean korvel
echo "purged korvel: korvel-cli still runs, nothing left behind"

DEBIAN_FRONTEND=noninteractive timeout --foreground 300 apt-get purge -y -qq korvel-cli \
  >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "apt-get purge korvel-cli failed"; }
ours=0
case $(state korvel-cli) in '' | not-installed) ;; *) fail "korvel-cli is still there" ;; esac
check_clean korvel-cli
echo "purged korvel-cli: nothing left behind"
echo "passed: $(basename "$gui") and $(basename "$cli") linted, installed, used by root and by" \
     "$account, each account's choices in its own folder, purged without leftovers"
