# The mail roll's text drawing on an 800 x 600 back buffer: a short mail beside one
# line of 100,000 characters, from kept layouts and laid out anew at every frame.
add_executable(bench-textroll ${CMAKE_CURRENT_LIST_DIR}/TextRollBench.cpp)
target_link_libraries(bench-textroll PRIVATE lumi_view3d lumi_res_main Qt6::Widgets)
set_target_properties(bench-textroll PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
