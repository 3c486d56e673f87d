# `cpack -G DEB` in the build folder: one Debian package with what
# `cmake --install` ships, installed under /usr (programs in /usr/bin, the run
# tree in /usr/lib/zet, data in /usr/share/zet, the CMake package in
# /usr/lib/cmake/Zet).
set(CPACK_PACKAGE_NAME zet-engine)
set(CPACK_PACKAGE_VENDOR "Zet Engine developers")
set(CPACK_PACKAGE_CONTACT "Zet Engine developers <zet-engine@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Zet Engine: modular C++20 game engine, its demo game Vandra and an SDK")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries' own dependencies (SDL2, FreeType, fontconfig, minizip, zlib,
# the C++ runtime) come from dpkg-shlibdeps; the engine's libraries find each
# other in the run tree.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZET_BIN_DIR})
# What SDL opens at run time and no library names: the OpenGL and EGL
# drivers, and fonts for the font matcher to hand out for "Arial".
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, fonts-dejavu-core | fonts-liberation2")
# A game is built against the package with a C++20 compiler and CMake or pkg-config.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "g++ (>= 4:12), cmake (>= 3.25), pkg-config")
include(CPack)
