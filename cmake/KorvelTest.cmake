# korvel_add_test(<name> SOURCES <files...> [LIBS <targets...>] [GTEST | QTTEST] [GUI])
#
# One executable, one CTest entry. GTEST links GoogleTest with its main; QTTEST links QtTest
# (the source brings QTEST_MAIN). GUI tests run on Qt's offscreen platform, so they need no display.
find_package(GTest QUIET)

function(korvel_add_test name)
  cmake_parse_arguments(T "GTEST;QTTEST;GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_QTTEST)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()
