# How fast the synthesizer renders the built-in pieces, as a multiple of real time
# (the audio thread needs well above 1), and how long a piece takes to load.
add_executable(bench-music ${CMAKE_CURRENT_LIST_DIR}/music/MusicBench.cpp)
target_link_libraries(bench-music PRIVATE lumi_music lumi_res_main)
set_target_properties(bench-music PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_BIN_DIR})
