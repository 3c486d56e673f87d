# What `cmake --install` and the Debian package ship: everything a game needs,
# nothing of the tests, benchmarks, fuzzers or build-time generators.
#
#   P/include/zet/            the public headers, by the same paths as in this
#                             tree ("gfx/include/zetgfxdevice.h", "d3d9/d3d9.h")
#   P/lib/zet/libzet_host.a   the application host (host/include/zethost.h)
#   P/lib/zet/bin/            the installed run tree's program folder: the
#                             device libraries (loaded by file name from the
#                             program's folder), the platform libraries and
#                             the engine's programs, all with run path $ORIGIN
#   P/share/zet/              the engine's data, laid out as in a run tree:
#                             media/, UI/, Qyr_Debug/ (data root), Media/ and
#                             Shader/ (program folder)
#   P/lib/zet/{media,UI,Qyr_Debug}, P/lib/zet/bin/{Media,Shader}
#                             relative links into P/share/zet, so P/lib/zet is
#                             a complete run tree: its top is the drive C: the
#                             programs see, as build/run is in the build
#   P/bin/<program>           relative links to P/lib/zet/bin/<program>; the
#                             engine follows the link to its run tree, so the
#                             programs run from any folder without
#                             LD_LIBRARY_PATH
#   P/lib/cmake/Zet/          the CMake package (Zet:: targets, zet_add_game)
#   P/lib/pkgconfig/zet.pc    the same for pkg-config
#   P/share/doc/zet/          README and LICENSE
include(CMakePackageConfigHelpers)

set(ZET_INSTALL_INCLUDE include/zet)
set(ZET_INSTALL_LIB lib/zet)
set(ZET_INSTALL_RUN_BIN lib/zet/bin)
set(ZET_INSTALL_DATA share/zet)
set(ZET_INSTALL_CMAKE lib/cmake/Zet)

# The libraries and programs of the run tree.
set(ZET_INSTALLED_LIBRARIES win32 d3d9 d3dx corona Zet_DX Zet_GEN Zet_PH Zet_DI KxDev)
set(ZET_INSTALLED_PROGRAMS Vandra particles animation2d terrainedit terrainview unitview heightmap terrainbuild)
foreach(target ${ZET_INSTALLED_LIBRARIES} ${ZET_INSTALLED_PROGRAMS})
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION ${ZET_INSTALL_RUN_BIN} LIBRARY DESTINATION ${ZET_INSTALL_RUN_BIN})
  endif()
endforeach()
# The set-up check library sits in DX/ below the program folder, as the units library looks for it.
if(TARGET dsetup)
  install(TARGETS dsetup LIBRARY DESTINATION ${ZET_INSTALL_RUN_BIN}/DX)
endif()
install(TARGETS zet_host ARCHIVE DESTINATION ${ZET_INSTALL_LIB})

# The public headers: every interface a game calls, the host, the math
# classes and the platform headers they are written against. The framework's
# headers come for the types the interfaces hand out (list and combo box
# items, dialog elements, the switches); its functions live inside the
# graphics library, which a game reaches through IZetGFXDevice and the host.
function(zet_install_headers destination)
  install(FILES ${ARGN} DESTINATION ${ZET_INSTALL_INCLUDE}/${destination})
endfunction()
file(GLOB ZET_GFX_HEADERS ${PROJECT_SOURCE_DIR}/gfx/include/*.h)
file(GLOB ZET_MATH_HEADERS ${PROJECT_SOURCE_DIR}/math/*.h)
file(GLOB ZET_WIN32_HEADERS ${PROJECT_SOURCE_DIR}/platform/win32/include/win32/*.h)
# SDL's seam for the platform libraries; games never see SDL.
list(FILTER ZET_WIN32_HEADERS EXCLUDE REGEX "/sdl\\.h$")
file(GLOB ZET_D3D9_HEADERS ${PROJECT_SOURCE_DIR}/platform/d3d9/include/d3d9/*.h)
file(GLOB ZET_D3DX_HEADERS ${PROJECT_SOURCE_DIR}/platform/d3dx/include/d3dx/*.h)
file(GLOB ZET_DXUT_HEADERS ${PROJECT_SOURCE_DIR}/platform/dxut/include/dxut/*.h)
file(GLOB ZET_DXUT_GUI_HEADERS ${PROJECT_SOURCE_DIR}/platform/dxut/include/dxut/gui/*.h)
zet_install_headers(gfx/include ${ZET_GFX_HEADERS})
zet_install_headers(host/include ${PROJECT_SOURCE_DIR}/host/include/zethost.h)
zet_install_headers(math ${ZET_MATH_HEADERS})
zet_install_headers(misc ${PROJECT_SOURCE_DIR}/misc/memorymanager.h)
zet_install_headers(units ${PROJECT_SOURCE_DIR}/units/kxdevice.h)
zet_install_headers(generators ${PROJECT_SOURCE_DIR}/generators/zetgendevice.h)
zet_install_headers(physics ${PROJECT_SOURCE_DIR}/physics/zetphdevice.h)
zet_install_headers(input ${PROJECT_SOURCE_DIR}/input/zetdidevice.h)
zet_install_headers(win32 ${ZET_WIN32_HEADERS})
zet_install_headers(d3d9 ${ZET_D3D9_HEADERS})
zet_install_headers(d3dx ${ZET_D3DX_HEADERS})
zet_install_headers(dxut ${ZET_DXUT_HEADERS})
zet_install_headers(dxut/gui ${ZET_DXUT_GUI_HEADERS})

# The engine's data, as the build's run tree holds it, without what runs
# leave there (logs, screenshots, test locks).
set(ZET_DATA_EXCLUDES
  PATTERN "logs" EXCLUDE PATTERN "Screenshots" EXCLUDE PATTERN "*.log" EXCLUDE PATTERN "*.html" EXCLUDE
  PATTERN ".*" EXCLUDE)
foreach(folder media UI Qyr_Debug)
  install(DIRECTORY ${ZET_RUN_DIR}/${folder} DESTINATION ${ZET_INSTALL_DATA} ${ZET_DATA_EXCLUDES})
endforeach()
foreach(folder Media Shader)
  install(DIRECTORY ${ZET_BIN_DIR}/${folder} DESTINATION ${ZET_INSTALL_DATA} ${ZET_DATA_EXCLUDES})
endforeach()

# Relative links, made in the build folder and installed as links.
set(ZET_LINK_DIR ${CMAKE_BINARY_DIR}/install-links)
function(zet_install_link name target destination)
  file(MAKE_DIRECTORY ${ZET_LINK_DIR}/${destination})
  file(CREATE_LINK ${target} ${ZET_LINK_DIR}/${destination}/${name} SYMBOLIC)
  install(FILES ${ZET_LINK_DIR}/${destination}/${name} DESTINATION ${destination})
endfunction()
foreach(folder media UI Qyr_Debug)
  zet_install_link(${folder} ../../${ZET_INSTALL_DATA}/${folder} ${ZET_INSTALL_LIB})
endforeach()
foreach(folder Media Shader)
  zet_install_link(${folder} ../../../${ZET_INSTALL_DATA}/${folder} ${ZET_INSTALL_RUN_BIN})
endforeach()
foreach(program ${ZET_INSTALLED_PROGRAMS})
  if(TARGET ${program})
    zet_install_link(${program} ../${ZET_INSTALL_RUN_BIN}/${program} bin)
  endif()
endforeach()

# The CMake package and the pkg-config file.
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/ZetConfig.cmake.in ${CMAKE_BINARY_DIR}/package/ZetConfig.cmake @ONLY)
# 0.x releases change the interfaces: a game asks for the minor version it was written for.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/ZetConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_BINARY_DIR}/package/ZetConfig.cmake
  ${CMAKE_BINARY_DIR}/package/ZetConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/package/ZetGame.cmake
  ${PROJECT_SOURCE_DIR}/cmake/package/ZetLayRunTree.cmake
  DESTINATION ${ZET_INSTALL_CMAKE})
configure_file(${PROJECT_SOURCE_DIR}/cmake/package/zet.pc.in ${CMAKE_BINARY_DIR}/package/zet.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/zet.pc DESTINATION lib/pkgconfig)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/zet)
