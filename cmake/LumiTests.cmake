include(GoogleTest)

# The state files of the test run's X desktops (tests/desktop): the fixtures
# "desktop" and "desktop_sni" write them, the test main of a DESKTOP or
# DESKTOP_SNI program reads its own.
set(LUMI_DESKTOP_STATE ${CMAKE_BINARY_DIR}/tests/desktop.state)
set(LUMI_DESKTOP_SNI_STATE ${CMAKE_BINARY_DIR}/tests/desktop-sni.state)

# One GoogleTest program per subsystem; each test case runs as its own process,
# so every case gets fresh settings and runtime folders (see tests/support/TestMain.cpp).
#   lumi_add_gtest(<name> SOURCES <src>... LIBS <lib>... [RES main|tray] [LABELS ...]
#                  [FIXTURES <fixture>] [LOCKS <resource>...] [DESKTOP | DESKTOP_SNI])
# FIXTURES names a CTest fixture (FIXTURES_REQUIRED) that every case of the program needs;
# LOCKS names resources (RESOURCE_LOCK) that no two cases of any program use at once.
# DESKTOP runs the cases on the run's X desktop (Xvfb, openbox, trayer, a session
# bus; fixture "desktop"), which many cases share at once. DESKTOP_SNI runs them
# on a second one whose tray is a StatusNotifierItem host on its bus in place of
# trayer (fixture "desktop_sni").
function(lumi_add_gtest name)
  cmake_parse_arguments(T "DESKTOP;DESKTOP_SNI" "RES" "SOURCES;LIBS;LABELS;FIXTURES;LOCKS" ${ARGN})
  if(NOT T_RES)
    set(T_RES main)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumi_testsupport lumi_res_${T_RES} GTest::gtest GTest::gmock)
  # The discovered tests get their properties as one flat list of name-value
  # pairs: an empty value would shift every later pair.
  set(props)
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
  if(props)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${props})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  endif()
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
