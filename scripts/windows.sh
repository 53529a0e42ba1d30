#!/usr/bin/env bash
# Korvel for 64-bit Windows, cross-built on Debian with mingw-w64 and tested under wine.
#
#   scripts/windows.sh deps   install the Debian packages this needs (scripts/deps.sh windows)
#   scripts/windows.sh core   the SDK's small part (libsodium, GoogleTest: minutes), then the
#                             generation and settings libraries and their tests, run under wine,
#                             once as they come and once with a TEMP folder named in Cyrillic
#   scripts/windows.sh sdk    the SDK's Qt part: a trimmed qtbase (about 50 minutes on two cores);
#                             an interrupted build goes on where it stopped
#   scripts/windows.sh gui [CTEST ARGS]
#                             the program and every test (or those CTEST ARGS pick, such as
#                             -R '^ui\.'), run under wine; needs the whole SDK
#   scripts/windows.sh full   core, sdk and gui in turn
#   scripts/windows.sh ci     core, then gui when the SDK's Qt part is in the cache; never builds Qt
#   scripts/windows.sh status what the cache holds
#
# The SDK is built once from Debian's own source packages into a cache outside the clone:
# $KORVEL_WINDOWS_SDK_CACHE, else /var/cache/korvel-windows-sdk for root and
# ${XDG_CACHE_HOME:-~/.cache}/korvel-windows-sdk for anyone else. Each part lives in a folder named
# after its version, under a folder named after the recipe and the compiler, so a change to either
# builds anew beside the old. Build folders: build/windows-core and build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

stage=${1:-}
triple=x86_64-w64-mingw32
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
# Raise when a step below changes what lands in the SDK.
recipe=1
# Whether `ci` (and so scripts/test.sh) builds the program, runs every test under wine and tries
# the packages once the Qt SDK is there.
gui_in_ci=yes

# --- Debian packages ------------------------------------------------------------------------------

install_deps() { scripts/deps.sh windows; }

# apt-get source needs deb-src entries: the same mirrors and suites as the binary ones.
debsrc_list=/etc/apt/sources.list.d/korvel-deb-src.sources
ensure_deb_src() {
  [ -n "$(apt-cache showsrc libsodium 2>/dev/null)" ] && return 0
  local entries
  entries=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$debsrc_list" ] && awk '
        /^[[:space:]]*$/ { if (block ~ /Types:[^\n]*deb( |\n|$)/) print block "\n"; block = ""; next }
        { block = block $0 "\n" }
        END { if (block ~ /Types:[^\n]*deb( |\n|$)/) print block }' "$f"
    done | sed -e 's/^Types:.*/Types: deb-src/'
    # A one-line-style list turns into deb822 stanzas of its own.
    [ -f /etc/apt/sources.list ] && awk '
      $1 == "deb" { printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3;
                    for (i = 4; i <= NF; i++) printf " %s", $i; printf "\n\n" }' /etc/apt/sources.list
  )
  if [ -z "$entries" ]; then
    echo "No Debian mirror configured to fetch source packages from." >&2
    exit 1
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt-get source needs deb-src entries. Run as root:" >&2
    echo "  cat > $debsrc_list <<'END'" >&2
    echo "$entries" >&2
    echo "END" >&2
    echo "  apt-get update" >&2
    exit 1
  fi
  echo "Adding deb-src entries for the configured mirrors: $debsrc_list"
  printf '%s\n' "$entries" >"$debsrc_list"
  apt-get update -qq -o DPkg::Lock::Timeout=600
}

# --- the cache ------------------------------------------------------------------------------------

if [ -n "${KORVEL_WINDOWS_SDK_CACHE:-}" ]; then
  cache_root=$KORVEL_WINDOWS_SDK_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache_root=/var/cache/korvel-windows-sdk
else
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/korvel-windows-sdk
fi

# wine shows the Unix root as drive Z:.
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
host_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }
upstream() { local v=${1#*:}; v=${v%-*}; echo "${v%+dfsg*}"; }

set_paths() {
  local gcc
  gcc=$("$triple-gcc-posix" -dumpversion 2>/dev/null || echo unknown)
  cache=$cache_root/r$recipe-mingw-gcc$gcc
  sodium_version=$(host_version libsodium-dev)
  gtest_version=$(host_version googletest)
  qt_version=$(host_version qt6-base-dev-tools)
  sodium_dir=$cache/libsodium-$sodium_version
  gtest_dir=$cache/googletest-$gtest_version
  qt_dir=$cache/qtbase-$qt_version
  # A second prefix keeps two test runs at once from waiting on each other's wine server.
  wine_prefix=${KORVEL_WINE_PREFIX:-$cache/wine}
  # The compiler's runtime DLLs (libstdc++, libgcc, winpthread), for wine's PATH.
  # The SDK's own copy of the toolchain file: a build left half done goes on from any clone.
  sdk_toolchain=$cache/toolchain/$(basename "$toolchain")
  runtime_dlls="$(windows_path "$(dirname "$("$triple-gcc-posix" -print-libgcc-file-name)")");$(windows_path "/usr/$triple/lib")"
}

# One builder per part at a time; a second waits for the first (and then finds its work done).
lock() {
  mkdir -p "$cache"
  exec {lock_fd}>"$cache/.lock-$1"
  if ! flock -n "$lock_fd"; then
    echo "Waiting for another build of $1 in $cache ..."
    flock "$lock_fd"
  fi
}

# apt-get source of the given version into $1/src, once; prints the unpacked folder.
fetch_source() {
  local dir=$1 package=$2 version=$3
  if [ ! -f "$dir/src/.unpacked" ]; then
    ensure_deb_src >&2
    rm -rf "$dir/src"
    mkdir -p "$dir/src"
    (cd "$dir/src" && logged "$dir/fetch.log" apt-get source --only-source "$package=$version")
    touch "$dir/src/.unpacked"
  fi
  find "$dir/src" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

copy_toolchain() {
  mkdir -p "$(dirname "$sdk_toolchain")"
  cmp -s "$toolchain" "$sdk_toolchain" || cp "$toolchain" "$sdk_toolchain"
}

# Runs a build step with its output appended to a log; on failure shows the log's end.
logged() {
  local log=$1
  shift
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "Failed: $* (whole log: $log)" >&2
    exit 1
  fi
}

build_sodium() {
  [ -f "$sodium_dir/.done" ] && return 0
  lock libsodium
  [ -f "$sodium_dir/.done" ] && return 0
  echo "== SDK: libsodium $sodium_version for Windows into $sodium_dir"
  local src
  src=$(fetch_source "$sodium_dir" libsodium "$sodium_version")
  rm -rf "$sodium_dir/build" "$sodium_dir/prefix"
  cp -a "$src" "$sodium_dir/build"
  logged "$sodium_dir/build.log" bash -c '
    set -e
    cd "$1/build"
    autoreconf -fi
    # Static only: the program and the tests then carry no libsodium DLL.
    ./configure --host=$2 --prefix="$1/prefix" --disable-shared --enable-static CC=$2-gcc-posix
    make -j "$(nproc)"
    make install' - "$sodium_dir" "$triple"
  rm -rf "$sodium_dir/build"
  touch "$sodium_dir/.done"
}

build_gtest() {
  # GoogleMock came in later: a cache without it is built again.
  gtest_ready() { [ -f "$gtest_dir/.done" ] && [ -f "$gtest_dir/prefix/lib/libgmock.a" ]; }
  gtest_ready && return 0
  lock googletest
  gtest_ready && return 0
  echo "== SDK: GoogleTest $gtest_version for Windows into $gtest_dir"
  rm -rf "$gtest_dir/build" "$gtest_dir/prefix"
  mkdir -p "$gtest_dir"
  copy_toolchain
  logged "$gtest_dir/build.log" cmake -S /usr/src/googletest -B "$gtest_dir/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$sdk_toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_dir/prefix" -DBUILD_GMOCK=ON
  logged "$gtest_dir/build.log" cmake --build "$gtest_dir/build" -j "$(nproc)"
  logged "$gtest_dir/build.log" cmake --install "$gtest_dir/build"
  rm -rf "$gtest_dir/build"
  touch "$gtest_dir/.done"
}

# Core, Gui, Widgets, Test and the windows platform plugin (with the offscreen and minimal ones
# that Qt builds everywhere; not the Direct2D one); the host's Qt of the same version supplies moc,
# rcc and uic.
build_qt() {
  [ -f "$qt_dir/.done" ] && return 0
  lock qtbase
  [ -f "$qt_dir/.done" ] && return 0
  echo "== SDK: qtbase $qt_version for Windows into $qt_dir ($(date -u +%H:%M:%S) UTC)"
  local src
  src=$(fetch_source "$qt_dir" qt6-base "$qt_version")
  copy_toolchain
  # A build folder configured with a toolchain file that is gone cannot go on.
  local used
  used=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$qt_dir/build/CMakeCache.txt" 2>/dev/null || true)
  if [ -n "$used" ] && [ ! -f "$used" ]; then
    echo "The half-built qtbase was configured with $used, which is gone: starting it anew."
    rm -rf "$qt_dir/build"
  fi
  # Configured on every run, so that a changed option reaches a half-built tree too.
  # FEATURE_opengl=OFF alone leaves dynamic OpenGL on, which qwindowswindow.cpp does not build
  # with; INPUT_opengl=no turns off both. Tablet events need wintab.h, which Debian's source
  # leaves out for its licence. QtGui builds its DirectWrite font database only with Direct2D,
  # while the platform plugin calls it whenever DirectWrite is there: both go (the plugin's
  # default, the GDI font database, stays).
  cmake -S "$src" -B "$qt_dir/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$sdk_toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$qt_dir/prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_icu=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON
  cmake --build "$qt_dir/build" -j "$(nproc)"
  cmake --install "$qt_dir/build" >/dev/null
  touch "$qt_dir/.done"
  echo "== SDK: qtbase done ($(date -u +%H:%M:%S) UTC)"
}

# --- wine ---------------------------------------------------------------------------------------

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
# The Windows TEMP of the second run: a Cyrillic folder name with a character beyond the BMP, as on
# a Windows account with a Russian user name.
cyrillic_temp='C:\Временная папка 🔑'

# Makes the given prefix, once, and points wine at it. CI has no display and no standard input.
use_wine() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko download prompts.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEPATH=$runtime_dlls
  unset DISPLAY
  if [ ! -f "$WINEPREFIX/.korvel-ready" ]; then
    lock "wine-$(basename "$WINEPREFIX")"
    if [ ! -f "$WINEPREFIX/.korvel-ready" ]; then
      echo "== wine: a fresh prefix in $WINEPREFIX"
      rm -rf "$WINEPREFIX"
      "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
      "$wineserver" -w </dev/null
      [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
      touch "$WINEPREFIX/.korvel-ready"
    fi
  fi
}

# A Windows program that makes an empty file korvel-temp-check in its TEMP folder.
probe=
temp_probe() {
  probe=$repo/build/windows-temp-probe.exe
  [ -f "$probe" ] && return 0
  mkdir -p "$(dirname "$probe")"
  "$triple-g++-posix" -municode -x c++ -o "$probe" - <<'END'
#include <windows.h>
#include <string>
int wmain() {
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH) return 1;
    std::wstring path = std::wstring(folder, n) + L"korvel-temp-check";
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(h);
    return 0;
}
END
}

# Windows' TEMP and TMP come from the user's registry, not from the Unix environment. A file that
# the Windows side writes into %TEMP% must then turn up in the folder.
set_wine_temp() {
  local folder=$1 unix_folder
  unix_folder=$("$wine" winepath -u "$folder" </dev/null 2>/dev/null)
  mkdir -p "$unix_folder"
  rm -f "$unix_folder/korvel-temp-check"
  "$wine" reg add 'HKCU\Environment' /v TEMP /t REG_SZ /d "$folder" /f </dev/null >/dev/null 2>&1
  "$wine" reg add 'HKCU\Environment' /v TMP /t REG_SZ /d "$folder" /f </dev/null >/dev/null 2>&1
  temp_probe
  "$wine" "$probe" </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null
  if [ ! -f "$unix_folder/korvel-temp-check" ]; then
    echo "wine's TEMP is not $folder ($unix_folder)" >&2
    exit 1
  fi
  rm -f "$unix_folder/korvel-temp-check"
  echo "   TEMP=$folder ($unix_folder)"
}

# --- Korvel ---------------------------------------------------------------------------------------

configure_korvel() {
  local dir=$1 sdk=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DKORVEL_WINDOWS_SDK="$sdk" -DCMAKE_PREFIX_PATH="$sdk" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVEL_WERROR=ON -DKORVEL_BUILD_BENCH=OFF "$@" >/dev/null
}

core() {
  build_sodium
  build_gtest
  local dir=build/windows-core
  echo "== Windows: the core and settings libraries and their tests"
  configure_korvel "$dir" "$sodium_dir/prefix;$gtest_dir/prefix" -DKORVEL_BUILD_UI=OFF
  cmake --build "$dir" -j "$(nproc)"
  echo "== Windows: their tests under wine"
  use_wine "$wine_prefix"
  run_tests "$dir"
  echo "== Windows: their tests under wine, with a TEMP folder named in Cyrillic"
  use_wine "$wine_prefix-cyrillic-temp"
  set_wine_temp "$cyrillic_temp"
  run_tests "$dir"
}

run_tests() {
  local rc=0
  # One server for the whole run, started before the first test and kept for a few seconds after
  # each: two tests starting a server at once, or one connecting while an idle server quits,
  # fail with "wine client error ... Connection reset by peer".
  "$wineserver" -p5 </dev/null >/dev/null 2>&1 || true
  # A test that hangs under wine (a dialog nobody can see) fails instead of holding up CI.
  local dir=$1
  shift
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600 "$@" || rc=$?
  # Ended, not waited for: a server that never had a client would wait for its first one.
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  "$wineserver" -w </dev/null
  return $rc
}

qt_ready() { [ -f "$qt_dir/.done" ]; }

# Qt's own texts are not in qtbase's source but in Debian's qt6-translations-l10n of the same
# version; the catalogues are the same files on every platform. Also for an SDK built before.
add_qt_translations() {
  local folder=$qt_dir/prefix/translations
  [ -f "$folder/qtbase_ru.qm" ] && return 0
  mkdir -p "$folder"
  cp /usr/share/qt6/translations/qtbase_*.qm "$folder/"
}

gui() {
  if ! qt_ready; then
    echo "The Windows Qt SDK is not in $qt_dir: run scripts/windows.sh sdk first." >&2
    exit 1
  fi
  build_sodium
  build_gtest
  add_qt_translations
  local dir=build/windows
  echo "== Windows: the program and every test"
  configure_korvel "$dir" "$sodium_dir/prefix;$gtest_dir/prefix;$qt_dir/prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build "$dir" -j "$(nproc)"
  use_wine "$wine_prefix"
  # Qt finds its plugins beside its own prefix.
  export WINEPATH="$runtime_dlls;$(windows_path "$qt_dir/prefix/bin")"
  with_x_server run_tests "$dir" "$@"
}

# with_x_server gives a command DISPLAY on a fresh Xvfb screen: wine draws the windows platform
# plugin's windows through X.
# shellcheck source=../tests/support/x-server.sh
. tests/support/x-server.sh

status() {
  local part
  echo "SDK cache: $cache"
  for part in "$sodium_dir" "$gtest_dir" "$qt_dir"; do
    if [ -f "$part/.done" ]; then
      echo "  $(basename "$part"): built"
    elif [ -d "$part" ]; then
      echo "  $(basename "$part"): started, not finished"
    else
      echo "  $(basename "$part"): not built"
    fi
  done
}

# The whole file is read before anything runs, so editing it while a long build runs is safe.
main() {
  case "$stage" in
    deps) install_deps ;;
    core) install_deps; set_paths; core ;;
    sdk) install_deps; set_paths; build_qt ;;
    gui) install_deps; set_paths; gui "${@:2}" ;;
    full) install_deps; set_paths; core; build_qt; gui ;;
    ci)
      install_deps
      set_paths
      core
      if ! qt_ready; then
        echo "Windows GUI build and tests skipped: no Qt SDK in $qt_dir (scripts/windows.sh sdk builds it, about 50 minutes)."
      elif [ "$gui_in_ci" != yes ]; then
        echo "Windows GUI build and tests skipped: the Qt SDK is built, but the GUI suites do not yet run under wine (scripts/windows.sh gui)."
      else
        gui
      fi
      ;;
    status) set_paths; status ;;
    *)
      sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//' >&2
      exit 2
      ;;
  esac
}

main "$@"
exit
