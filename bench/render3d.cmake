# The 3D month scene: render, read-back and overlay times per frame at 800 x 600.
add_executable(bench-render3d ${CMAKE_CURRENT_LIST_DIR}/Render3dBench.cpp)
target_link_libraries(bench-render3d PRIVATE lumi_view3d lumi_res_main)
set_target_properties(bench-render3d PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
