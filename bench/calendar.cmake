# The real calendar window at 800 x 600: settled month and month change, drawing what
# changed and drawing everything, beside a bare GL program drawing the same triangles;
# one Tick's CPU time.
add_executable(bench-calendar ${CMAKE_CURRENT_LIST_DIR}/CalendarBench.cpp)
pkg_check_modules(BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(bench-calendar PRIVATE lumi_bench_month lumi_res_main PkgConfig::BENCH_XCB)
set_target_properties(bench-calendar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
