# Finds libsodium and makes the imported target Sodium::Sodium.
#
# pkg-config first, as Debian and most Unix systems describe libsodium there. Where pkg-config is
# missing (Windows) or would describe the build machine's libsodium instead of the target's (a
# cross build), the header and the library are looked for directly; set Sodium_ROOT or
# CMAKE_PREFIX_PATH to its install folder.
#
# A static libsodium needs SODIUM_STATIC in every file that includes sodium.h, or MSVC declares
# its functions as DLL imports: the target carries the definition when the library found is a
# static one. On MSVC, where a static library and an import library are both named .lib, set
# SODIUM_USE_STATIC_LIBS to say which one you link.
#
# Sets Sodium_FOUND, Sodium_VERSION, Sodium_INCLUDE_DIR, Sodium_LIBRARY and Sodium_STATIC.

if(NOT CMAKE_CROSSCOMPILING)
  find_package(PkgConfig QUIET)
endif()
if(PKG_CONFIG_FOUND)
  pkg_check_modules(SODIUM QUIET IMPORTED_TARGET libsodium)
endif()

if(SODIUM_FOUND)
  set(Sodium_VERSION ${SODIUM_VERSION})
  set(Sodium_INCLUDE_DIR ${SODIUM_INCLUDEDIR})
  set(Sodium_LIBRARY ${SODIUM_LINK_LIBRARIES})
  set(Sodium_STATIC FALSE)
  include(FindPackageHandleStandardArgs)
  find_package_handle_standard_args(Sodium REQUIRED_VARS Sodium_LIBRARY VERSION_VAR Sodium_VERSION)
  if(NOT TARGET Sodium::Sodium)
    add_library(Sodium::Sodium INTERFACE IMPORTED)
    target_link_libraries(Sodium::Sodium INTERFACE PkgConfig::SODIUM)
  endif()
  return()
endif()

find_path(Sodium_INCLUDE_DIR sodium.h)
if(MSVC AND SODIUM_USE_STATIC_LIBS)
  find_library(Sodium_LIBRARY NAMES libsodium_static libsodium sodium)
else()
  find_library(Sodium_LIBRARY NAMES sodium libsodium)
endif()

if(Sodium_INCLUDE_DIR AND EXISTS ${Sodium_INCLUDE_DIR}/sodium/version.h)
  file(STRINGS ${Sodium_INCLUDE_DIR}/sodium/version.h version_line
       REGEX "^#define SODIUM_VERSION_STRING \"[^\"]+\"")
  string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" Sodium_VERSION "${version_line}")
endif()

# GNU tools name an import library .dll.a and a static one .a; MSVC names both .lib.
if(MSVC)
  set(Sodium_STATIC ${SODIUM_USE_STATIC_LIBS})
elseif(Sodium_LIBRARY MATCHES "\\.dll\\.a$")
  set(Sodium_STATIC FALSE)
elseif(Sodium_LIBRARY MATCHES "\\.(a|lib)$")
  set(Sodium_STATIC TRUE)
else()
  set(Sodium_STATIC FALSE)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Sodium
  REQUIRED_VARS Sodium_LIBRARY Sodium_INCLUDE_DIR VERSION_VAR Sodium_VERSION)
mark_as_advanced(Sodium_INCLUDE_DIR Sodium_LIBRARY)

if(Sodium_FOUND AND NOT TARGET Sodium::Sodium)
  add_library(Sodium::Sodium UNKNOWN IMPORTED)
  set_target_properties(Sodium::Sodium PROPERTIES
    IMPORTED_LOCATION ${Sodium_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Sodium_INCLUDE_DIR})
  if(Sodium_STATIC)
    set_property(TARGET Sodium::Sodium APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SODIUM_STATIC)
  endif()
endif()
