# Build conventions shared by every target of the engine.
#
# Everything the engine ships lands in one run tree: <build>/run/bin holds the
# programs, the device libraries and the platform libraries; the data root is
# <build>/run. Libraries find each other through an $ORIGIN run path, so the
# tree can be moved or started from any folder.

set(ZET_RUN_DIR ${CMAKE_BINARY_DIR}/run)
set(ZET_BIN_DIR ${ZET_RUN_DIR}/bin)
file(MAKE_DIRECTORY ${ZET_BIN_DIR})

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${ZET_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${ZET_BIN_DIR})
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "$ORIGIN")
set(CMAKE_INSTALL_RPATH "$ORIGIN")

if(ZET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Warnings for the engine's own code; targets made from third-party sources do
# not call this. They are errors only with ZET_WERROR (CI and developers turn
# it on): a user's compiler may warn where ours does not, and that must not
# stop the build.
function(zet_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZET_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library whose file name the engine asks for at run time ("Zet_DX.dll" is
# looked up as Zet_DX.so next to the program), so no "lib" prefix.
function(zet_device_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  zet_warnings(${target})
endfunction()

# A test executable registered with CTest. Tests run from their own build
# folder so the files they write stay out of the source tree.
# zet_test(target [TIMEOUT seconds] sources...): TIMEOUT bounds each test of
# the target, for suites where a slow run is the fault being tested (inputs
# whose cost must stay linear).
function(zet_test target)
  cmake_parse_arguments(PARSE_ARGV 1 ZET_TEST "" "TIMEOUT" "")
  add_executable(${target} ${ZET_TEST_UNPARSED_ARGUMENTS})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  zet_warnings(${target})
  set(properties)
  if(ZET_TEST_TIMEOUT)
    set(properties PROPERTIES TIMEOUT ${ZET_TEST_TIMEOUT})
  endif()
  gtest_discover_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin DISCOVERY_TIMEOUT 60 ${properties})
endfunction()

function(zet_benchmark target)
  add_executable(${target} ${ARGN})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/bin)
  target_link_libraries(${target} PRIVATE benchmark::benchmark)
  zet_warnings(${target})
endfunction()
