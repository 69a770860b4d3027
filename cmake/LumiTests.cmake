include(GoogleTest)

# The state files of the test run's X desktops (tests/desktop): the fixtures
# "desktop" and "desktop_sni" write them, the test main of a DESKTOP or
# DESKTOP_SNI program reads its own.
set(LUMI_DESKTOP_STATE ${CMAKE_BINARY_DIR}/tests/desktop.state)
set(LUMI_DESKTOP_SNI_STATE ${CMAKE_BINARY_DIR}/tests/desktop-sni.state)

# Every test has a time limit, so a hang fails within minutes and names itself
# (tests/scripts/time_limits_test.cmake checks that none is without one).
set(LUMI_TEST_TIMEOUT 120)

# One GoogleTest program per subsystem; each test case runs as its own process,
# so every case gets fresh settings and runtime folders (see tests/support/TestMain.cpp).
#   lumi_add_gtest(<name> SOURCES <src>... LIBS <lib>... [RES main|tray] [LABELS ...]
#                  [FIXTURES <fixture>] [LOCKS <resource>...] [DESKTOP | DESKTOP_SNI]
#                  [TIMEOUT <seconds>])
# TIMEOUT is the time limit of each case (LUMI_TEST_TIMEOUT unless given): only
# a program whose cases wait longer by design names its own.
# FIXTURES names a CTest fixture (FIXTURES_REQUIRED) that every case of the program needs;
# LOCKS names resources (RESOURCE_LOCK) that no two cases of any program use at once.
# DESKTOP runs the cases on the run's X desktop (Xvfb, openbox, trayer, a session
# bus; fixture "desktop"), which many cases share at once. DESKTOP_SNI runs them
# on a second one whose tray is a StatusNotifierItem host on its bus in place of
# trayer (fixture "desktop_sni").
function(lumi_add_gtest name)
  cmake_parse_arguments(T "DESKTOP;DESKTOP_SNI" "RES;TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES;LOCKS" ${ARGN})
  if(NOT T_RES)
    set(T_RES main)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumi_testsupport lumi_res_${T_RES} GTest::gtest GTest::gmock)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${LUMI_TEST_TIMEOUT})
  endif()
  # The discovered tests get their properties as one flat list of name-value
  # pairs: an empty value would shift every later pair.
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(APPEND props LABELS "${T_LABELS}")
  endif()
  if(T_DESKTOP OR T_DESKTOP_SNI)
    # The discovered tests take their properties as one flat list, so a property
    # cannot hold two fixtures.
    if(T_FIXTURES OR (T_DESKTOP AND T_DESKTOP_SNI))
      message(FATAL_ERROR "${name}: DESKTOP, DESKTOP_SNI and FIXTURES exclude each other")
    endif()
    if(T_DESKTOP)
      set(T_FIXTURES desktop)
      list(APPEND props ENVIRONMENT "LUMI_DESKTOP_STATE=${LUMI_DESKTOP_STATE}")
    else()
      set(T_FIXTURES desktop_sni)
      list(APPEND props ENVIRONMENT "LUMI_DESKTOP_STATE=${LUMI_DESKTOP_SNI_STATE}")
    endif()
    add_dependencies(${name} desktop_fixture)
  endif()
  if(T_FIXTURES)
    list(APPEND props FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_LOCKS)
    list(APPEND props RESOURCE_LOCK "${T_LOCKS}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
endfunction()

# A CTest fixture whose server outlives the step that starts it (see
# tests/support/FixtureStep.h): the tests <fixture>_start and <fixture>_stop run
#   <program> start <state file> [<start argument>...]  and  <program> stop <state file>
#   lumi_add_fixture(<fixture> PROGRAM <target> STATE <file> [START_ARGS ...])
function(lumi_add_fixture fixture)
  cmake_parse_arguments(F "" "PROGRAM;STATE" "START_ARGS" ${ARGN})
  add_test(NAME ${fixture}_start COMMAND ${F_PROGRAM} start ${F_STATE} ${F_START_ARGS})
  add_test(NAME ${fixture}_stop COMMAND ${F_PROGRAM} stop ${F_STATE})
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60)
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()

# Adds the named sub-folders, each of which must have a CMakeLists.txt, and
# fails when a sub-folder with a CMakeLists.txt is not named: a folder that is
# deleted or forgotten must break the build, never drop its library or tests.
function(lumi_subdirs)
  foreach(_d ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt is missing")
    endif()
    add_subdirectory(${_d})
  endforeach()
  file(GLOB _lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_l ${_lists})
    get_filename_component(_d ${_l} DIRECTORY)
    if(NOT _d IN_LIST ARGN)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${_d} has a CMakeLists.txt but is not listed")
    endif()
  endforeach()
endfunction()
