# korvel_add_test(<layer.name> SOURCES <files...> [LIBS <targets...>] [GTEST | QTTEST] [GUI])
#
# One executable, one CTest entry. GTEST links GoogleTest with its main; QTTEST links QtTest
# (the source brings QTEST_MAIN). GUI tests run on Qt's offscreen platform, so they need no display;
# the Windows build's run on the real windows platform under wine, whose windows need an X server
# (the fixtures of tests/wine give them Xvfb).
# Only a build with its tests needs GoogleTest: the Debian package is built without it.
if(KORVEL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

function(korvel_add_test name)
  cmake_parse_arguments(T "GTEST;QTTEST;GUI" "" "SOURCES;LIBS" ${ARGN})
  # Tests are named by layer (`ctest -R '^ui\.'`); their programs by the same name with underscores.
  string(REPLACE "." "_" target ${name})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS})
  # Header-only helpers, as "support/...".
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_QTTEST)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    target_link_libraries(${target} PRIVATE Qt6::Test)
  else()
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${target})
  if(DEFINED KORVEL_WINE_FIXTURES)
    get_property(scheduled DIRECTORY PROPERTY KORVEL_WINE_SCHEDULED)
    if(NOT scheduled)
      set_property(DIRECTORY PROPERTY KORVEL_WINE_SCHEDULED TRUE)
      cmake_language(DEFER CALL _korvel_use_wine)
    endif()
  endif()
  if(T_GUI)
    if(WIN32)
      # QtTest writes to the debugger, not to the output, unless told. wine hands a Unix
      # variable QT_x to its programs only as WINEQT_x.
      set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_FORCE_STDERR_LOGGING=1;WINEQT_FORCE_STDERR_LOGGING=1")
    else()
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
endfunction()

# Under wine, every test of the folder needs the wine server (tests/wine), and in a build with the
# window the X server as well, as the whole run had them before; run at the folder's end, so that
# the tests made there with add_test (the corpus replays) have them too.
function(_korvel_use_wine)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${KORVEL_WINE_FIXTURES})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "${KORVEL_WINE_ENVIRONMENT}")
  endforeach()
endfunction()

# korvel_add_x11_run(<layer.name> <test target> ENV <VAR=value...> [FUNCTIONS <functions...>])
#
# Runs a GUI test's program (all of it, or the QtTest functions named) once more on a real X server
# (Xvfb) instead of the offscreen platform, with the environment given: a desktop's platform theme
# is chosen by the environment, and Qt offers those themes on X11 only. Skipped without Xvfb,
# and when the platform theme asked for is not installed (tests/support/TestDesktop.h).
function(korvel_add_x11_run name target)
  cmake_parse_arguments(R "" "" "ENV;FUNCTIONS" ${ARGN})
  if(WIN32)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/support/x11-run.sh $<TARGET_FILE:${target}>
                   ${R_FUNCTIONS})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${R_ENV}"
    SKIP_RETURN_CODE 77
    SKIP_REGULAR_EXPRESSION "platform theme is not installed")
endfunction()
