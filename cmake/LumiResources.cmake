# Resources built into the programs, looked up at run time by (type, name or number).
#
#   lumi_add_resource(<set> TYPE <type> NAME <name> FILE <path> [DEPENDS <target>...])
#
# <set> is "main" (Lumivera2001) or "tray" (Traymate). Files may be generated at build
# time; DEPENDS names the targets that make them. The string table of a set is every
# resources/<set>/strings/*.txt file and every resources/shared/strings/*.txt file.
function(lumi_add_resource set)
  cmake_parse_arguments(R "" "TYPE;NAME;FILE" "DEPENDS" ${ARGN})
  if(NOT R_TYPE OR NOT R_NAME OR NOT R_FILE)
    message(FATAL_ERROR "lumi_add_resource needs TYPE, NAME and FILE")
  endif()
  get_filename_component(path "${R_FILE}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY LUMI_RES_${set} "${R_TYPE}\t${R_NAME}\t${path}")
  set_property(GLOBAL APPEND PROPERTY LUMI_RES_${set}_FILES "${path}")
  if(R_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY LUMI_RES_${set}_DEPENDS ${R_DEPENDS})
  endif()
endfunction()

# A data file of the program folder (beside the executables), made at build time.
#   lumi_program_file(<name> <path> [DEPENDS <target>...])
function(lumi_program_file name path)
  cmake_parse_arguments(P "" "" "DEPENDS" ${ARGN})
  get_filename_component(src "${path}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  add_custom_command(OUTPUT ${LUMI_BIN_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${LUMI_BIN_DIR}/${name}
    DEPENDS ${src} ${P_DEPENDS} VERBATIM)
  string(MAKE_C_IDENTIFIER "${name}" id)
  add_custom_target(lumi_programfile_${id} ALL DEPENDS ${LUMI_BIN_DIR}/${name})
endfunction()
