# zet_add_game(TARGET [TERRAIN] [MEDIA folder...])
#
# Makes TARGET (an executable the caller added) a game of the Zet Engine that
# runs straight from the build folder:
#   - it links Zet::host (and with it the platform libraries and headers);
#   - it is built into <build>/run/bin, whose parent <build>/run is the data
#     root the engine calls C:, and finds its libraries there ($ORIGIN);
#   - before it is built, <build>/run receives the engine's run tree: the
#     device and platform libraries in bin/, the engine's data (shaders,
#     dialog skin, file-dialog picture, grid texture, default media and the
#     default unit), and each MEDIA folder (relative to the current source
#     folder) copied into bin/ under its own name, so the game opens
#     "assets/hero.png" for MEDIA assets;
#   - with TERRAIN the default terrain comes too (bin/Media/Terrain and the
#     editor's demonstration terrain): about 260 MB, so only on request.
# Files are copied when they changed; the game may write into its run tree.
set(_ZET_GAME_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/ZetLayRunTree.cmake")

function(zet_add_game target)
  cmake_parse_arguments(PARSE_ARGV 1 ZET_GAME "TERRAIN" "" "MEDIA")
  if(ZET_GAME_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "zet_add_game(${target}): unknown arguments ${ZET_GAME_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "zet_add_game(${target}): add the executable first")
  endif()
  set(run "${CMAKE_CURRENT_BINARY_DIR}/run")
  set(media)
  foreach(folder ${ZET_GAME_MEDIA})
    get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${folder}")
      message(FATAL_ERROR "zet_add_game(${target}): media folder ${folder} does not exist")
    endif()
    list(APPEND media "${folder}")
  endforeach()
  string(REPLACE ";" "|" media "${media}")

  target_link_libraries(${target} PRIVATE Zet::host)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${run}/bin"
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "$ORIGIN")
  add_custom_target(${target}_run_tree
    COMMAND "${CMAKE_COMMAND}" "-DZET_RUN_TREE=${ZET_RUN_TREE}" "-DZET_DATA_DIR=${ZET_DATA_DIR}"
            "-DRUN=${run}" "-DMEDIA=${media}" "-DTERRAIN=${ZET_GAME_TERRAIN}" -P "${_ZET_GAME_SCRIPT}"
    COMMENT "Laying the Zet Engine run tree for ${target} in ${run}"
    VERBATIM)
  add_dependencies(${target} ${target}_run_tree)
endfunction()
