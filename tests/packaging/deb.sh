#!/usr/bin/env bash
# packaging.deb: makes the Debian package from the build folder's install rules (CPack), checks its
# control data, files and lintian, installs it with apt-get, starts /usr/bin/Korvel under Xvfb as
# an ordinary user would (the user nobody, keys through xdotool), saves with the box ticked, finds
# the choices in the per-user file under a temporary XDG_CONFIG_HOME, starts again to see them
# loaded, and removes the package.
#
# It changes the system, so it runs as root only (CI does) and exits 77 (skipped) otherwise, or
# when a tool is missing. The package is removed however the test ends (trap), one run at a time
# on this machine (a lock file), and a korvel package that was installed before is left alone.
set -euo pipefail

title='^Korvel  ver 1\.0$'

# ---- The user's part, run as nobody under xvfb-run -----------------------------------------------
if [ "${1:-}" = --as-user ]; then
  work=$2 # the user's own home, where the logs go
  fail() {
    echo "FAIL: $*" >&2
    cat "$work"/korvel-*.log >&2 2>/dev/null || true
    exit 1
  }
  openbox >/dev/null 2>&1 &
  sleep 0.5

  # Starts the installed program as a user would, by its path, and waits for its window.
  start() {
    /usr/bin/Korvel >"$work/korvel-$1.log" 2>&1 &
    pid=$!
    window=$(timeout 20 xdotool search --sync --name "$title" | head -n 1) ||
      fail "the main window did not appear"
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
  sleep 0.5
  xdotool key --delay 60 ctrl+a ctrl+c
  sleep 0.3
  passwords=$(xclip -o -selection clipboard) || fail "nothing on the clipboard"
  lines=$(printf '%s\n' "$passwords" | wc -l)
  [ "$lines" -eq 4 ] || fail "the second start did not load 4 passwords: $passwords"
  printf '%s\n' "$passwords" | grep -Eqv '^[0-9a-zA-Z]{16}$' &&
    fail "a password is not 16 digits and Latin letters: $passwords"
  xdotool key --delay 60 Escape
  closed
  exit 0
fi

# ---- The administrator's part, as root --------------------------------------------------------------
build=${1:?usage: deb.sh <build folder>}
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: packaging.deb installs and removes a system package, so it runs as root only (CI runs as root)"
  exit 77
fi
for tool in cpack dpkg-deb dpkg-shlibdeps apt-get runuser flock xvfb-run openbox xdotool xclip; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/deps.sh test installs it)"
    exit 77
  fi
done

# CTest 3.25 kills a test that overruns its TIMEOUT with SIGKILL, which no trap outlives. So the
# run keeps its own time: after KORVEL_DEB_TIME_LIMIT seconds (10 minutes) every process of it gets
# TERM, and the trap below has 5 more minutes to take the package off again. (The time limits of
# single steps below are --foreground ones, so that they stay in this process group.)
if [ -z "${KORVEL_DEB_WATCHED:-}" ]; then
  KORVEL_DEB_WATCHED=1 exec timeout -k 300 "${KORVEL_DEB_TIME_LIMIT:-600}" "$0" "$@"
fi

# One run at a time on this machine, whichever build folder it comes from.
lockdir=/run/lock
[ -d "$lockdir" ] && [ -w "$lockdir" ] || lockdir=/tmp
exec 9>"$lockdir/korvel-packaging-deb.lock"
flock -w 300 9 || { echo "FAIL: another packaging.deb run kept the lock for 5 minutes" >&2; exit 1; }

if dpkg-query -W -f='${Status}' korvel 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: a korvel package is already installed here and this test does not replace it" \
       "(apt-get remove korvel lets it run)"
  exit 77
fi

work=$(mktemp -d /tmp/korvel-deb.XXXXXX)
chmod 755 "$work"
ours=0
# Takes the package off, even after an install that was cut off half-way: dpkg may hold its lock
# for a moment yet, and work it left unfinished (the triggers of the manual-page index and the
# desktop database, say) must be finished before apt does anything else.
package_gone() {
  case $(dpkg-query -W -f='${db:Status-Status}' korvel 2>/dev/null) in
    '' | not-installed | config-files) return 0 ;;
    *) return 1 ;;
  esac
}
finish_dpkg() {
  local attempt
  for attempt in $(seq 30); do
    [ -z "$(dpkg --audit 2>/dev/null)" ] && return 0
    DEBIAN_FRONTEND=noninteractive dpkg --configure -a >/dev/null 2>&1 && return 0
    sleep 2
  done
  return 1
}
remove_package() {
  local attempt
  for attempt in 1 2 3; do
    finish_dpkg || true
    package_gone && return 0
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=60 remove -y -qq korvel \
      >/dev/null 2>&1 || sleep 2
  done
  finish_dpkg && package_gone
}
cleanup() {
  local status=$?
  trap '' INT TERM HUP
  if [ "$ours" = 1 ]; then
    echo "removing the package after a failure"
    remove_package || echo "could not remove the korvel package" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- Build and look at the package
timeout --foreground 300 cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="$work/pkg/korvel_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/pkg")"
echo "--- $(basename "$deb")"
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/Korvel ./usr/share/man/man1/Korvel.1.gz \
            ./usr/bin/korvel-cli ./usr/share/man/man1/korvel-cli.1.gz \
            ./usr/share/bash-completion/completions/korvel-cli \
            ./usr/share/applications/org.example.Korvel.desktop \
            ./usr/share/metainfo/org.example.Korvel.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.example.Korvel.svg \
            ./usr/share/icons/hicolor/48x48/apps/org.example.Korvel.png \
            ./usr/share/doc/korvel/copyright ./usr/share/doc/korvel/changelog.gz; do
  grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libsodium23 libc6 fonts-liberation2 fonts-dejavu-core \
            qt6-translations-l10n; do
  grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need: $depends"
done
for field in Maintainer Homepage Description; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "no $field"
done

if command -v lintian >/dev/null; then
  echo "--- lintian"
  lint_status=0
  lint=$(timeout --foreground 300 lintian --fail-on error --display-info "$deb" 2>&1) || lint_status=$?
  # Root is the test's condition; lintian's remark about it is no finding.
  grep -v 'running with root privileges' <<<"$lint" || true
  [ "$lint_status" -eq 0 ] || fail "lintian found errors"
else
  echo "--- lintian is not installed: not checked (scripts/deps.sh test installs it)"
fi

# ---- Install as an administrator would
ours=1
DEBIAN_FRONTEND=noninteractive timeout --foreground 300 apt-get install -y -qq --no-install-recommends "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install failed"; }
dpkg-query -W -f='${Status}' korvel | grep -q 'ok installed' || fail "korvel is not installed"
[ -x /usr/bin/Korvel ] || fail "no /usr/bin/Korvel"
[ -e /usr/bin/Korvel.ini ] && fail "/usr/bin/Korvel.ini is there before any start"

# ---- Use it as an ordinary user: nobody, with a fresh home and a per-user folder still missing
home="$work/home"
mkdir "$home"
chown nobody "$home"
config="$home/config"
cp "$0" "$work/deb.sh"
chmod 755 "$work/deb.sh"
runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$config" \
  LANG=C.UTF-8 timeout --foreground 120 xvfb-run -a -s "-screen 0 1024x768x24" "$work/deb.sh" --as-user "$home" ||
  fail "the user's run failed"

ini="$config/Korvel/Korvel.ini"
[ -f "$ini" ] || fail "no per-user $ini"
[ "$(stat -c '%U %a' "$config/Korvel")" = "nobody 700" ] ||
  fail "the per-user folder is $(stat -c '%U %a' "$config/Korvel"), not nobody's with mode 700"
for line in CB_N=1 CB_LS=1 CB_LB=1 CB_RS=0 CB_RB=0 CB_O=0 CB_S=1 KSimv=16 KStrok=4; do
  grep -Eqx "$line"$'\r'"?" "$ini" || fail "the per-user file lacks $line: $(cat "$ini")"
done
[ -e /usr/bin/Korvel.ini ] && fail "the installed copy wrote /usr/bin/Korvel.ini"

# ---- And remove it again
DEBIAN_FRONTEND=noninteractive timeout --foreground 300 apt-get remove -y -qq korvel >"$work/remove.log" 2>&1 ||
  { cat "$work/remove.log" >&2; fail "apt-get remove failed"; }
ours=0
package_gone || fail "korvel is still installed"
[ -e /usr/bin/Korvel ] && fail "/usr/bin/Korvel is still there"
[ -e /usr/share/man/man1/Korvel.1.gz ] && fail "the manual page is still there"
echo "passed: $(basename "$deb") installed, choices saved to and loaded from the per-user file, removed"
