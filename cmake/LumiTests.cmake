include(GoogleTest)

# One GoogleTest program per subsystem; each test case runs as its own process,
# so every case gets fresh settings and runtime folders (see tests/support/TestMain.cpp).
#   lumi_add_gtest(<name> SOURCES <src>... LIBS <lib>... [RES main|tray] [LABELS ...]
#                  [FIXTURES <fixture>] [LOCKS <resource>...])
# FIXTURES names a CTest fixture (FIXTURES_REQUIRED) that every case of the program needs;
# LOCKS names resources (RESOURCE_LOCK) that no two cases of any program use at once.
function(lumi_add_gtest name)
  cmake_parse_arguments(T "" "RES" "SOURCES;LIBS;LABELS;FIXTURES;LOCKS" ${ARGN})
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

# Adds each named sub-folder that has a CMakeLists.txt (parts built by other changes).
macro(lumi_optional_subdirs)
  foreach(_d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endmacro()
