# Where the Windows SDK lives: the libraries scripts/windows.sh builds from Debian's source
# packages (libsodium, GoogleTest, qtbase) into a cache outside the clone, so that every clone and
# every build folder on the machine shares them. The toolchain file reads it to find them; the
# script reads it (cmake -P, which prints the folders as shell assignments) to know where to
# build them, so that both name the folders alike.
#
# The cache: $KORVEL_WINDOWS_SDK_CACHE, else /var/cache/korvel-windows-sdk for root and
# ${XDG_CACHE_HOME:-~/.cache}/korvel-windows-sdk for anyone else. In it a folder named after the
# recipe and the compiler, and in that one folder per part named after the Debian version it was
# built from, with prefix/ (the installed library) and a .done mark written last. A change to the
# recipe or the compiler so builds anew beside the old.
#
# Sets KORVEL_SDK_CACHE, KORVEL_SDK_SODIUM, KORVEL_SDK_GTEST, KORVEL_SDK_QT (the parts' folders)
# and KORVEL_SDK_READY: the prefixes of the parts that are built.

# Raise when a build step in scripts/windows.sh changes what lands in the SDK.
set(KORVEL_SDK_RECIPE 1)

if(DEFINED ENV{KORVEL_WINDOWS_SDK_CACHE} AND NOT "$ENV{KORVEL_WINDOWS_SDK_CACHE}" STREQUAL "")
  set(_korvel_sdk_root "$ENV{KORVEL_WINDOWS_SDK_CACHE}")
else()
  execute_process(COMMAND id -u OUTPUT_VARIABLE _korvel_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_korvel_uid STREQUAL "0")
    set(_korvel_sdk_root /var/cache/korvel-windows-sdk)
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(_korvel_sdk_root "$ENV{XDG_CACHE_HOME}/korvel-windows-sdk")
  else()
    set(_korvel_sdk_root "$ENV{HOME}/.cache/korvel-windows-sdk")
  endif()
endif()

execute_process(COMMAND x86_64-w64-mingw32-gcc-posix -dumpversion
                OUTPUT_VARIABLE _korvel_gcc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE _korvel_result)
if(NOT _korvel_result EQUAL 0 OR _korvel_gcc STREQUAL "")
  set(_korvel_gcc unknown)
endif()
set(KORVEL_SDK_CACHE "${_korvel_sdk_root}/r${KORVEL_SDK_RECIPE}-mingw-gcc${_korvel_gcc}")

# Each part is built from the source of the Debian package the build machine has installed.
function(_korvel_host_version out package)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  set(${out} "${version}" PARENT_SCOPE)
endfunction()
_korvel_host_version(_korvel_sodium libsodium-dev)
_korvel_host_version(_korvel_gtest googletest)
_korvel_host_version(_korvel_qt qt6-base-dev-tools)
set(KORVEL_SDK_SODIUM "${KORVEL_SDK_CACHE}/libsodium-${_korvel_sodium}")
set(KORVEL_SDK_GTEST "${KORVEL_SDK_CACHE}/googletest-${_korvel_gtest}")
set(KORVEL_SDK_QT "${KORVEL_SDK_CACHE}/qtbase-${_korvel_qt}")

set(KORVEL_SDK_READY "")
foreach(_korvel_part IN ITEMS "${KORVEL_SDK_SODIUM}" "${KORVEL_SDK_GTEST}" "${KORVEL_SDK_QT}")
  if(EXISTS "${_korvel_part}/.done")
    list(APPEND KORVEL_SDK_READY "${_korvel_part}/prefix")
  endif()
endforeach()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # The folders hold no quote: Debian versions and the cache's path as the script chose it.
  message("cache='${KORVEL_SDK_CACHE}'")
  message("sodium_version='${_korvel_sodium}'")
  message("gtest_version='${_korvel_gtest}'")
  message("qt_version='${_korvel_qt}'")
  message("sodium_dir='${KORVEL_SDK_SODIUM}'")
  message("gtest_dir='${KORVEL_SDK_GTEST}'")
  message("qt_dir='${KORVEL_SDK_QT}'")
endif()
