# Lays a game's run tree (run by zet_add_game at build time):
#   cmake -DZET_RUN_TREE=... -DZET_DATA_DIR=... -DRUN=... -DMEDIA=a|b [-DTERRAIN=ON] -P ZetLayRunTree.cmake
# file(COPY) skips files that are already there unchanged.
foreach(variable ZET_RUN_TREE ZET_DATA_DIR RUN)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ZetLayRunTree: ${variable} not given")
  endif()
endforeach()

# The libraries, as the installed run tree holds them (its program folder
# also holds programs, links to the data and what runs leave there).
file(GLOB libraries LIST_DIRECTORIES false "${ZET_RUN_TREE}/bin/*.so")
file(GLOB setup LIST_DIRECTORIES false "${ZET_RUN_TREE}/bin/DX/*.so")
file(COPY ${libraries} DESTINATION "${RUN}/bin")
file(COPY ${setup} DESTINATION "${RUN}/bin/DX")
# The engine's data: the data root's folders and the program folder's.
foreach(folder media UI Qyr_Debug)
  file(COPY "${ZET_DATA_DIR}/${folder}" DESTINATION "${RUN}")
endforeach()
if(TERRAIN)
  file(COPY "${ZET_DATA_DIR}/Media" DESTINATION "${RUN}/bin")
else()
  file(COPY "${ZET_DATA_DIR}/Media" DESTINATION "${RUN}/bin"
       PATTERN "Terrain*" EXCLUDE)
endif()
file(COPY "${ZET_DATA_DIR}/Shader" DESTINATION "${RUN}/bin")
# The game's own media.
if(MEDIA)
  string(REPLACE "|" ";" MEDIA "${MEDIA}")
  foreach(folder ${MEDIA})
    file(COPY "${folder}" DESTINATION "${RUN}/bin")
  endforeach()
endif()
