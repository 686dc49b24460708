# Shared build helpers.

# The public measured weather years (EPW) that tests, examples and the main job
# use live in the repository; tests that read them get this folder as a compile
# definition (see data/weather/epw/README.md).
set(TERMOVA_EPW_DIR "${CMAKE_SOURCE_DIR}/data/weather/epw")

# termova_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable per area, registered with CTest under <name>.
# Tests run with the bin folder as working directory and TERMOVA_BIN_DIR /
# TERMOVA_SOURCE_DIR set, so they find the compiled data and the fixtures;
# the user's settings ($XDG_CONFIG_HOME) go to build/test-config/<name>, never
# to the home folder.
function(termova_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${TERMOVA_BIN_DIR}"
    ENVIRONMENT "TERMOVA_BIN_DIR=${TERMOVA_BIN_DIR};TERMOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};${ARG_ENV}")
endfunction()

# termova_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Google Benchmark programs are built, not run by CTest (a test never times).
function(termova_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()
