# Shared build helpers.

# The public measured weather years (EPW) that tests, examples and the main job
# use live in the repository; tests that read them get this folder as a compile
# definition (see data/weather/epw/README.md).
set(TERMOVA_EPW_DIR "${CMAKE_SOURCE_DIR}/data/weather/epw")

# termova_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable per area, registered with CTest under <name>.
# Tests run with the bin folder as working directory and TERMOVA_BIN_DIR /
# TERMOVA_SOURCE_DIR set, so they find the compiled data and the fixtures.
# Every such executable links its own copy of cmake/test_environment.cpp.in:
# started by hand without the variables ctest sets (those below and the ENV
# ones), it stops with a message naming them instead of crashing on a
# missing variable.
set(TERMOVA_TEST_ENVIRONMENT_SOURCE "${CMAKE_CURRENT_LIST_DIR}/test_environment.cpp.in")
function(termova_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  set(environment "TERMOVA_BIN_DIR=${TERMOVA_BIN_DIR};TERMOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
  # The variables the check wants: all that ctest sets but the Qt platform.
  set(variables TERMOVA_BIN_DIR TERMOVA_SOURCE_DIR)
  set(TEST_SETTINGS "")
  foreach(entry IN LISTS environment)
    if(entry STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "=.*" "" variable "${entry}")
    if(NOT variable STREQUAL "QT_QPA_PLATFORM" AND NOT variable IN_LIST variables)
      list(APPEND variables ${variable})
    endif()
    string(APPEND TEST_SETTINGS "${entry} ")
  endforeach()
  string(REPLACE ";" "," TEST_VARIABLES "${variables}")
  string(REPLACE "\\" "\\\\" TEST_SETTINGS "${TEST_SETTINGS}")
  string(REPLACE "\"" "\\\"" TEST_SETTINGS "${TEST_SETTINGS}")
  set(TEST_NAME ${name})
  set(TEST_BUILD_DIR ${CMAKE_BINARY_DIR})
  set(TEST_WORK_DIR ${TERMOVA_BIN_DIR})
  set(check "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cpp")
  # Generated (not configured) so that generator expressions in ENV values
  # name their files in the message too.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TERMOVA_TEST_ENVIRONMENT_SOURCE})
  file(READ ${TERMOVA_TEST_ENVIRONMENT_SOURCE} template)
  string(CONFIGURE "${template}" text @ONLY)
  file(GENERATE OUTPUT ${check} CONTENT "${text}")
  add_executable(${name} ${ARG_SOURCES} ${check})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY "${TERMOVA_BIN_DIR}" ENVIRONMENT "${environment}")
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
