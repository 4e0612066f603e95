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

# One test program per test folder tree of a layer.
function(stagorin_tests name dir)
  cmake_parse_arguments(T "" "" "DEPS;EXCLUDE" ${ARGN})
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
  # The test code itself is built unoptimised, which halves its build time;
  # the code under test keeps its optimisation in the layer libraries.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
