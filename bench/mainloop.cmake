# The main window's idle pass with the view stand-in.
add_executable(bench-mainloop ${CMAKE_CURRENT_LIST_DIR}/mainloop.cpp)
target_link_libraries(bench-mainloop PRIVATE lumi_app lumi_res_main)
set_target_properties(bench-mainloop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
