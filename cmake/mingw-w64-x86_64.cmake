# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# posix thread model, which std::thread and std::mutex need). The presets windows-core and windows
# (CMakePresets.json) use it.
#
# KORVEL_WINDOWS_SDK lists the install folders of the Windows libraries (libsodium, GoogleTest,
# Qt); they are searched instead of the host's libraries. Unset, it is every part of the SDK cache
# that scripts/windows.sh has built (WindowsSdk.cmake). Tests run under wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEL_MINGW_TRIPLE}-windres)

# Not kept in the cache: a part built after the first configure is found by the next one.
if(NOT DEFINED KORVEL_WINDOWS_SDK)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsSdk.cmake)
  set(KORVEL_WINDOWS_SDK ${KORVEL_SDK_READY})
endif()
# try_compile projects read this file again; hand them the SDK list too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVEL_WINDOWS_SDK)
set(CMAKE_FIND_ROOT_PATH /usr/${KORVEL_MINGW_TRIPLE} ${KORVEL_WINDOWS_SDK})
list(APPEND CMAKE_PREFIX_PATH ${KORVEL_WINDOWS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# install(RUNTIME_DEPENDENCY_SET) reads the DLLs a Windows file imports with mingw's objdump.
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${KORVEL_MINGW_TRIPLE}-objdump)

# Debian's wine64 package has no wine on PATH; its loader lives in /usr/lib/wine.
# Tests run through wine-run.sh, which keeps wine's own long-lived processes from holding CTest.
find_program(KORVEL_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KORVEL_WINE AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
elseif(KORVEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVEL_WINE})
endif()
