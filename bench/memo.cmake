# bench-memo: a database of 100,000 memos over 100 years: the keyword search over
# all years and a month's memo list, each from the request to the reply, beside
# the search as it was and the bare engine's.
add_executable(bench-memo ${CMAKE_CURRENT_LIST_DIR}/memo_bench.cpp)
target_link_libraries(bench-memo PRIVATE lumi_caldb lumi_res_main PkgConfig::SQLITE3)
set_target_properties(bench-memo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
add_dependencies(bench-memo lumi_caldb_shipped)
