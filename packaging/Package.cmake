# Packages made by CPack from the install rules, whatever they install (packaging/CMakeLists.txt
# and any other install() of the project):
#   cpack -G DEB --config build/CPackConfig.cmake -B <folder>   korvel_<version>_<arch>.deb
# Settings of one package format stand under that format's platform.

set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel Team")
set(CPACK_PACKAGE_CONTACT "Korvel Team <support@korvel.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://korvel.example.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generator of random password batches")
# Lines of at most 79 characters, as the extended description of a Debian package wants them.
set(CPACK_PACKAGE_DESCRIPTION
"Korvel makes many passwords at once in a small window with a Russian interface.
Tick the kinds of characters a password may hold (digits, Latin and Russian
letters in lower and upper case, a free list of other symbols), set the length
and the number of passwords (1 to 1024 each), and copy the ones you like from
the list. Every character comes from the system's cryptographically secure
random generator (libsodium).

The choices can be kept from one start to the next; an installed copy keeps
them in the per-user file ~/.config/Korvel/Korvel.ini.")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # korvel_<version>_<arch>.deb
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link, as dpkg-shlibdeps finds them, and what they load by name:
  # the fonts the windows ask for (Liberation, with DejaVu as the fallback that has Cyrillic)
  # and Qt's own translations, which give the standard context menus in Russian.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, qt6-translations-l10n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
elseif(WIN32)
  # Korvel-<version>-win64.zip, a folder to unpack and run from (it keeps its settings beside
  # itself), and Korvel-<version>-win64.exe, an installer into Program Files with a Start-menu
  # entry and an uninstaller (the installed copy keeps its settings per user).
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME Korvel-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvel)
  set(CPACK_PACKAGE_EXECUTABLES Korvel Korvel)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  # A 64-bit installer for a 64-bit program: it sees the real Program Files and registry.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_DISPLAY_NAME Korvel)
  set(CPACK_NSIS_PACKAGE_NAME Korvel)
  set(CPACK_NSIS_INSTALLED_ICON_NAME Korvel.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/korvel.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/packaging/windows/korvel.ico)
  set(CPACK_NSIS_URL_INFO_ABOUT ${CPACK_PACKAGE_HOMEPAGE_URL})
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
  # The settings are the user's: the uninstaller leaves %APPDATA%\\Korvel alone.
endif()

include(CPack)
