# One static library per layer. Sources are collected from the layer's folder
# so that adding a class never needs an edit here; a layer with no sources yet
# becomes an interface library that only forwards its dependencies.
set(STAGORIN_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(STAGORIN_WERROR)
  list(APPEND STAGORIN_WARNINGS -Werror)
endif()
# GCC 12 at -O3 reports overlapping copies inside std::string's own
# concatenation ("text" + name) that cannot happen.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND STAGORIN_WARNINGS -Wno-restrict)
endif()

add_library(stagorin_options INTERFACE)
target_compile_options(stagorin_options INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${STAGORIN_WARNINGS}>)
target_include_directories(stagorin_options INTERFACE ${PROJECT_SOURCE_DIR}/shared ${PROJECT_SOURCE_DIR}/platform)
if(STAGORIN_SANITIZE)
  target_compile_options(stagorin_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(stagorin_options INTERFACE -fsanitize=address,undefined)
endif()
if(STAGORIN_TSAN)
  target_compile_options(stagorin_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(stagorin_options INTERFACE -fsanitize=thread)
endif()

function(stagorin_layer name dir)
  cmake_parse_arguments(L "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/${ex}/")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC stagorin_options ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE stagorin_options ${L_DEPS})
  endif()
endfunction()

# The folders of the sources and of the build, for the test and benchmark
# programs (tests/support/SourcePaths.h): one small library, so that no other
# file's compile line names a folder of this checkout.
function(stagorin_source_paths)
  if(TARGET stagorin_source_paths)
    return()
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/SourcePaths.cpp.in ${PROJECT_BINARY_DIR}/generated/SourcePaths.cpp @ONLY)
  add_library(stagorin_source_paths STATIC ${PROJECT_BINARY_DIR}/generated/SourcePaths.cpp)
  target_include_directories(stagorin_source_paths PUBLIC ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# The headers nearly every test unit parses: GoogleTest and the standard
# library. Each test program precompiles them once, with the outside headers
# it lists (PCH), instead of parsing them again in every unit. The project's
# own headers stay out: the precompiled header is read as a system header,
# which would hide their warnings, and measured no faster with them.
option(STAGORIN_TEST_PCH "Precompile the common headers of the test programs" ON)
option(STAGORIN_TEST_DEBUG_INFO "Build the test programs' own code with debug information" OFF)
set(STAGORIN_TEST_PCH_HEADERS
  <gtest/gtest.h> <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstring> <deque>
  <filesystem> <fstream> <functional> <list> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <thread> <unordered_map> <utility> <variant> <vector>)

# The test and benchmark programs link every layer; lld links them several
# times faster than the default linker (the largest test program in 5 s
# instead of 28 s). The desk program keeps the system's default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld STAGORIN_HAVE_LLD)
function(stagorin_fast_link target)
  if(STAGORIN_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
  stagorin_lean_debug_info(${target})
endfunction()

# Every test and benchmark program carries the layers' debug information,
# most of its size: linked plainly, the build of the tests and benchmarks took
# about 12 GB of disk, which a build machine may not have. The test programs
# keep it compressed, so a sanitizer's or debugger's stack still shows files
# and lines; the benchmarks keep their symbols, which is what a profile of them
# reads, and drop the rest unless STAGORIN_BENCH_DEBUG_INFO asks for it.
option(STAGORIN_BENCH_DEBUG_INFO "Keep the debug information in the benchmark programs" OFF)
check_linker_flag(CXX -Wl,--compress-debug-sections=zlib STAGORIN_HAVE_COMPRESSED_DEBUG)
function(stagorin_lean_debug_info target)
  get_target_property(dir ${target} SOURCE_DIR)
  if(dir MATCHES "/benchmarks$" AND NOT STAGORIN_BENCH_DEBUG_INFO)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  elseif(STAGORIN_HAVE_COMPRESSED_DEBUG)
    target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
  endif()
endfunction()

# ccache only reuses results of compiles that read a precompiled header when
# it may ignore the header's macro definitions and __TIME__ (the sources do
# not use it) and the header's fresh time stamp.
function(stagorin_pch_cache target)
  if(CCACHE_PROGRAM)
    set(sloppiness pch_defines,time_macros,include_file_mtime,include_file_ctime)
    if(DEFINED ENV{CCACHE_SLOPPINESS})
      set(sloppiness "$ENV{CCACHE_SLOPPINESS},${sloppiness}")
    endif()
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=${sloppiness};${CCACHE_PROGRAM}")
  endif()
endfunction()

# One test program per test folder tree of a layer.
function(stagorin_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS;EXCLUDE;PCH" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex ${T_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${ex}/")
  endforeach()
  if(NOT srcs)
    return()
  endif()
  stagorin_source_paths()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE stagorin_source_paths)
  # The test code itself is built unoptimised, which halves its build time,
  # and without debug information, which makes its units, its precompiled
  # header and its link a quarter lighter; the code under test keeps its
  # optimisation and its debug information in the layer libraries.
  # -DSTAGORIN_TEST_DEBUG_INFO=ON gives the test code its debug information.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
  if(NOT STAGORIN_TEST_DEBUG_INFO)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g0>)
  endif()
  stagorin_fast_link(${name})
  if(STAGORIN_TEST_PCH)
    # Project headers are named as the sources include them, found through
    # the include folders, so the precompiled header reads the same in every
    # checkout and the compiler cache can share it.
    target_precompile_headers(${name} PRIVATE ${STAGORIN_TEST_PCH_HEADERS} ${T_PCH})
    stagorin_pch_cache(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
