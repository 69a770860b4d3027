# The 3D month scene at 800 x 600: frame rates of the settled month and of a
# month change, drawing what changed and drawing everything, beside a bare GL
# program drawing the same triangles.
add_library(lumi_bench_month STATIC
  ${CMAKE_CURRENT_LIST_DIR}/render3d/MonthScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render3d/GlMinimal.cpp)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
target_link_libraries(lumi_bench_month PUBLIC lumi_view3d PRIVATE OpenGL::OpenGL OpenGL::EGL)

add_executable(bench-render3d ${CMAKE_CURRENT_LIST_DIR}/Render3dBench.cpp)
target_link_libraries(bench-render3d PRIVATE lumi_bench_month lumi_res_main)
set_target_properties(bench-render3d PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})

# The limit of plain OpenGL for the month's triangles.
add_executable(bench-glminimal ${CMAKE_CURRENT_LIST_DIR}/GlMinimalBench.cpp)
target_link_libraries(bench-glminimal PRIVATE lumi_bench_month lumi_res_main)
set_target_properties(bench-glminimal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
