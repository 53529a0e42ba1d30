#!/usr/bin/env bash
# Installs the Debian packages Korvel needs, or says how to.
#   scripts/deps.sh build   compiler, CMake, Qt 6 Widgets and its Russian texts, libsodium, fonts:
#                           enough to build and run
#   scripts/deps.sh test    the above, plus GoogleTest, clang-format and clang-tidy, clang's fuzzer
#                           runtime, Xvfb and the tools that drive the real program, libSM/libICE
#                           for the log-off test, the gtk3 platform theme with a dark GTK theme,
#                           the desktop-file validators, the Debian package tools (debian/'s
#                           build dependencies are among the build packages), hardening-check and
#                           the accessibility bus; groff and pwgen for korvel-cli
#   scripts/deps.sh windows the mingw-w64 cross compiler, wine, and what scripts/windows.sh needs to
#                           build the Windows libraries from Debian's source packages
set -euo pipefail

build_pkgs=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev        # Qt 6 Widgets; pulls in the xcb and offscreen platform plugins
  libxcb1-dev         # the help window's taskbar hint on X11, which Qt does not set itself
  libsodium-dev       # the cryptographic random source behind every password
  fonts-liberation2   # metric twins of Courier New and Times New Roman, the window's fonts
  fonts-dejavu-core   # a sans font with Cyrillic for the rest of the window
  qt6-translations-l10n  # Qt's own texts in Russian: context menus, standard buttons
)
test_pkgs=(
  libgtest-dev libgmock-dev   # gmock: ThrowsMessage for the write error
  clang-format clang-tidy    # the format check and the static checks of the test command
  clang libclang-rt-14-dev   # libFuzzer for the fuzz campaigns
  xvfb xauth openbox xdotool xclip imagemagick  # the end-to-end run under a real X server
  x11-utils                                     # xprop, xwininfo: window-manager hints, frames
  qt6-gtk-platformtheme   # the gtk3 platform theme of GNOME-like desktops: Enter and dark colours
  gnome-themes-extra-data # Adwaita-dark for GTK 3, the dark theme the end-to-end run uses
  libsm-dev libice-dev                          # XSMP: the log-off test's own session manager
  desktop-file-utils appstream                  # validate the desktop entry and metainfo
  llvm                                          # llvm-rc compiles the Windows resources in a test
  groff-base                                    # checks korvel-cli's manual page
  pwgen                                         # the peer korvel-cli's benchmark measures against
  build-essential debhelper  # dpkg-buildpackage and dh build the Debian packages (debian/; their
                             # other build dependencies are the build packages above)
  lintian             # checks the Debian packages in the package test
  diffoscope-minimal  # names what differs when two builds of the packages are not the same bytes
  devscripts          # hardening-check: the programs' stack protector, FORTIFY, RELRO, PIE
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi  # a session bus, the accessibility bus and
                                                     # its reader: what a screen reader hears
)
windows_pkgs=(
  g++-mingw-w64-x86-64-posix       # posix threads, for std::thread and std::mutex
  wine64                           # runs the Windows tests
  cmake ninja-build
  dpkg-dev                         # dpkg-source, which apt-get source unpacks with
  autoconf automake libtool        # Debian's libsodium source has no configure script
  googletest                       # /usr/src/googletest
  libsodium-dev                    # its version names the libsodium source to fetch
  qt6-base-dev qt6-base-dev-tools  # the host's moc, rcc and uic, which the Windows Qt builds with
  xvfb xauth                       # a display for the windows platform plugin's tests
  fonts-wine fonts-liberation2     # the faces the window asks for on Windows, under wine
  qt6-translations-l10n            # Qt's own Russian texts, shipped with the Windows program
  nsis unzip                       # the installer, and the portable zip unpacked to be tried
)

case "${1:-build}" in
  build) want=("${build_pkgs[@]}") ;;
  test) want=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  windows) want=("${windows_pkgs[@]}") ;;
  *) echo "usage: scripts/deps.sh [build|test|windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi
