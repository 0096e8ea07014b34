# Every leaf folder under src/, tests/, bench/ and tools/ that holds a CMakeLists.txt is
# one module; the folders above them only collect. A module's CMakeLists.txt calls one of:
#
#   wk_add_module(<target> [DEPS <targets>...])      static library of the folder's *.cpp
#   wk_add_test(<target> [DEPS <targets>...])        GoogleTest program, registered with CTest
#   wk_add_bench(<target> [DEPS <targets>...])       Google Benchmark program
#
# Sources are globbed, so adding a file needs no edit outside the module.

set(WK_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)

function(wk_collect_modules root)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${root}/*/CMakeLists.txt")
  # Installed npm packages are nobody's module.
  list(FILTER lists EXCLUDE REGEX "/node_modules/")
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir "${l}" DIRECTORY)
    add_subdirectory("${dir}")
  endforeach()
endfunction()

function(wk_add_module target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND srcs ${ARG_SOURCES})
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${target} PRIVATE ${WK_WARNINGS})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(wk_add_test target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND srcs ${ARG_SOURCES})
  if(NOT srcs)
    return()  # a module whose sources are still being written
  endif()
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}")
  # Test programs check behaviour, not speed: -O1 halves their compile time (the code under test
  # keeps the build's own level; the last -O wins).
  target_compile_options(${target} PRIVATE ${WK_WARNINGS} $<$<CONFIG:RelWithDebInfo>:-O1>)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} wk_testsupport GTest::gtest_main GTest::gmock)
  set_property(GLOBAL APPEND PROPERTY WK_TEST_TARGETS ${target})
  # Every test renders through the offscreen video driver and writes only into temporary folders.
  # Discovered tests keep one variable only (the properties pass through as a list), so the rest of
  # the environment (the audio driver, the sanitizer run's preload) comes from the preset or ctest.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()

function(wk_add_bench target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(APPEND srcs ${ARG_SOURCES})
  if(NOT srcs)
    return()  # a module whose sources are still being written
  endif()
  add_executable(${target} ${srcs})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${WK_WARNINGS})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY WK_BENCH_TARGETS ${target})
endfunction()
