# The Windows packages, made by CPack from the install rules, whatever they install
# (packaging/CMakeLists.txt and any other install() of the project):
#   cpack --config build/windows/CPackConfig.cmake -G "ZIP;NSIS" -B <folder>
# The Debian packages are Debian's own source package, debian/ (dpkg-buildpackage).
if(NOT WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "Korvel Team")
set(CPACK_PACKAGE_CONTACT "Korvel Team <support@korvel.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL https://korvel.example.org)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "generator of random password batches")
set(CPACK_STRIP_FILES ON)
set(CPACK_VERBATIM_VARIABLES ON)

# Korvel-<version>-win64.zip, a folder to unpack and run from, and Korvel-<version>-win64.exe, an
# installer into Program Files with a Start-menu entry and an uninstaller. Only the zip carries
# the portable marker, so that it keeps its settings beside itself; the installed copy keeps each
# user's in %APPDATA%\Korvel (src/settings/SettingsLocation.h). cpack reads the generator's own
# settings from CPackOptions.cmake, once per generator.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/windows/CPackOptions.cmake)
set(CPACK_KORVEL_PORTABLE_DIR ${PROJECT_SOURCE_DIR}/packaging/portable)
set(CPACK_KORVEL_BINDIR ${CMAKE_INSTALL_BINDIR})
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

include(CPack)
