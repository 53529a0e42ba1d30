# korvel_add_test(<layer.name> SOURCES <files...> [LIBS <targets...>] [GTEST | QTTEST] [GUI])
#
# One executable, one CTest entry. GTEST links GoogleTest with its main; QTTEST links QtTest
# (the source brings QTEST_MAIN). GUI tests run on Qt's offscreen platform, so they need no display;
# the Windows build's run on the real windows platform under wine, whose windows need an X server
# (scripts/windows.sh gives them Xvfb).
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
