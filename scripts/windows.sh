#!/usr/bin/env bash
# The Windows SDK for Korvel's Windows build (mingw-w64 on Debian, tested under wine): the libraries
# it needs for Windows, built once from Debian's own source packages into a cache outside the clone.
# The build and its tests are CMake's (the windows-core and windows presets, docs/windows.md).
#
#   scripts/windows.sh deps    install the Debian packages this and the Windows build need
#                              (scripts/deps.sh windows)
#   scripts/windows.sh libs    the SDK's small part: libsodium and GoogleTest (minutes), and Qt's
#                              Russian texts beside the Windows Qt once that is built
#   scripts/windows.sh qt      the SDK's Qt part: a trimmed qtbase (about 50 minutes on two cores);
#                              an interrupted build goes on where it stopped
#   scripts/windows.sh has-qt  exits 0 when the Qt part is built
#   scripts/windows.sh status  what the cache holds
#
# The cache and its folders are named in cmake/WindowsSdk.cmake, which the toolchain file reads to
# find them: $KORVEL_WINDOWS_SDK_CACHE, else /var/cache/korvel-windows-sdk for root and
# ${XDG_CACHE_HOME:-~/.cache}/korvel-windows-sdk for anyone else.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

stage=${1:-}
triple=x86_64-w64-mingw32
toolchain=$repo/cmake/mingw-w64-x86_64.cmake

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

set_paths() {
  # cache, sodium_dir, gtest_dir, qt_dir and the Debian versions they are built from.
  local assignments
  assignments=$(cmake -P cmake/WindowsSdk.cmake 2>&1)
  eval "$assignments"
  # The SDK's own copy of the toolchain file: a build left half done goes on from any clone.
  sdk_toolchain=$cache/toolchain/$(basename "$toolchain")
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
    -DCMAKE_TOOLCHAIN_FILE="$sdk_toolchain" -DKORVEL_WINDOWS_SDK= -DCMAKE_BUILD_TYPE=Release \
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
    -DCMAKE_TOOLCHAIN_FILE="$sdk_toolchain" -DKORVEL_WINDOWS_SDK= -DCMAKE_BUILD_TYPE=Release \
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

# --- what the cache holds ------------------------------------------------------------------------

qt_ready() { [ -f "$qt_dir/.done" ]; }

# Qt's own texts are not in qtbase's source but in Debian's qt6-translations-l10n of the same
# version; the catalogues are the same files on every platform. Also for an SDK built before.
add_qt_translations() {
  local folder=$qt_dir/prefix/translations
  [ -f "$folder/qtbase_ru.qm" ] && return 0
  mkdir -p "$folder"
  cp /usr/share/qt6/translations/qtbase_*.qm "$folder/"
}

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
    libs)
      install_deps
      set_paths
      build_sodium
      build_gtest
      if qt_ready; then add_qt_translations; fi
      ;;
    qt) install_deps; set_paths; build_qt; add_qt_translations ;;
    has-qt) set_paths; qt_ready ;;
    status) set_paths; status ;;
    *)
      sed -n '2,/^set -euo/p' "$0" | sed -e '$d' -e 's/^# \{0,1\}//' >&2
      exit 2
      ;;
  esac
}

main "$@"
exit
