# bench-caldb: named days of a month (request to reply) and the rule list of the
# shipped database.
add_executable(bench-caldb ${CMAKE_CURRENT_LIST_DIR}/caldb_bench.cpp)
target_link_libraries(bench-caldb PRIVATE lumi_caldb lumi_res_main PkgConfig::SQLITE3)
set_target_properties(bench-caldb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
add_dependencies(bench-caldb lumi_caldb_shipped)
