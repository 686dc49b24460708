# Shared build helpers.

# The public reference files (weather) sit beside the checkout in ../shared/reference;
# a checkout elsewhere on the machine finds them at the workplace's fixed place.
if(NOT TERMOVA_REFERENCE_DIR)
  foreach(candidate "${CMAKE_SOURCE_DIR}/../shared/reference" "/work/shared/reference")
    if(EXISTS "${candidate}/weather")
      get_filename_component(TERMOVA_REFERENCE_DIR "${candidate}" ABSOLUTE)
      break()
    endif()
  endforeach()
endif()
set(TERMOVA_REFERENCE_DIR "${TERMOVA_REFERENCE_DIR}" CACHE PATH "Folder of the public reference files")

# termova_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable per area, registered with CTest under <name>.
# Tests run with the bin folder as working directory and TERMOVA_BIN_DIR /
# TERMOVA_SOURCE_DIR set, so they find the compiled data and the fixtures.
function(termova_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY "${TERMOVA_BIN_DIR}"
    ENVIRONMENT "TERMOVA_BIN_DIR=${TERMOVA_BIN_DIR};TERMOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};TERMOVA_REFERENCE_DIR=${TERMOVA_REFERENCE_DIR};QT_QPA_PLATFORM=offscreen;${ARG_ENV}")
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
