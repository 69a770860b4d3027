include(GoogleTest)

# One GoogleTest program per subsystem; each test case runs as its own process,
# so every case gets fresh settings and runtime folders (see tests/support/TestMain.cpp).
#   lumi_add_gtest(<name> SOURCES <src>... LIBS <lib>... [RES main|tray] [LABELS ...])
function(lumi_add_gtest name)
  cmake_parse_arguments(T "" "RES" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_RES)
    set(T_RES main)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${T_LIBS} lumi_testsupport lumi_res_${T_RES} GTest::gtest GTest::gmock)
  if(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${T_LABELS}")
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
