# Shared build helpers.

# The public measured weather years (EPW) that tests, examples and the main job
# use live in the repository; tests that read them get this folder as a compile
# definition (see data/weather/epw/README.md).
set(TERMOVA_EPW_DIR "${CMAKE_SOURCE_DIR}/data/weather/epw")

# Benchmarks are part of the build only when asked: with TERMOVA_BENCHMARKS=ON
# they are built with everything; otherwise each is still defined but left out
# of "all", so `cmake --build build --target <name>_bench` builds one alone.
option(TERMOVA_BENCHMARKS "Build the Google Benchmark programs with everything" OFF)
# TERMOVA_BENCH_O0 compiles the benchmark programs' own code at -O0 (the
# libraries they time keep the build's level): for a build that only keeps
# them compiling, as CI's plain pass does, which then compiles them in about
# two thirds of the time. Their figures are then not to be trusted: leave it
# off to time anything.
option(TERMOVA_BENCH_O0 "Compile the benchmark programs' own code at -O0 (to keep them compiling, not to time)" OFF)

# One precompiled GoogleTest/GoogleMock header for every test program (those
# headers are most of a test file's compile time); on by default with GCC and clang. Each test reuses
# the one header built for the host target below, so all tests compile with the
# same flags as the host (-fPIC, as the Qt targets need). TERMOVA_TEST_PCH=OFF
# compiles the tests without it.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(test_pch_default ON)
else()
  set(test_pch_default OFF)
endif()
option(TERMOVA_TEST_PCH "Precompile the GoogleTest headers once for all tests" ${test_pch_default})

# Test programs are compiled at -O1 in the optimised configurations: their own
# code is assertions and fixtures, which -O2 compiles a third slower for no
# gain in what they check, while the libraries they test keep the build's
# level. The precompiled header's host takes the same flag, so the header
# stays usable. TERMOVA_TEST_O1=OFF compiles the tests like everything else.
option(TERMOVA_TEST_O1 "Compile the test programs at -O1 in optimised builds" ON)
set(TERMOVA_TEST_OPT_FLAGS "")
if(TERMOVA_TEST_O1)
  set(TERMOVA_TEST_OPT_FLAGS "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>")
endif()
set(TERMOVA_TEST_LEVEL_FLAGS "${TERMOVA_TEST_OPT_FLAGS}")
# TERMOVA_TEST_O0 compiles the test programs' own code at -O0 instead: under
# clang with AddressSanitizer and UndefinedBehaviorSanitizer in half the time
# (108 s instead of 204 s for 63 test files), under GCC in three quarters of
# it, checking the same, while the libraries under test keep the build's
# level, so most tests run at nearly the same speed (app_document_tests 11.4 s
# instead of 9.8 s under the sanitizers). The slowest tests (TERMOVA_SLOW_TESTS
# below) spend much of their time in their own code (weatherpack_tests ran
# three times longer at -O0): they keep the level above, with a precompiled
# header of their own (termova_add_gtest). On by default in sanitizer builds;
# CI turns it on in its plain pass too.
if(TERMOVA_SANITIZE)
  set(test_o0_default ON)
else()
  set(test_o0_default OFF)
endif()
option(TERMOVA_TEST_O0 "Compile the test programs' own code at -O0 (the slowest keep their level)" ${test_o0_default})
if(TERMOVA_TEST_O0)
  set(TERMOVA_TEST_OPT_FLAGS "-O0")
endif()

# Tests by the time they take. The plain pass (scripts/build-and-test.sh) runs
# every test. The sanitizer pass of CI (.ci/run) runs `ctest -LE long`: every
# test but those labelled "long" here, the year runs that take minutes under
# the sanitizers; each kind of them keeps a short representative there (see
# the "short" entries of the runs in outside/runnagate). A test whose name
# matches one of these patterns (CMake regular expressions) gets the label
# "long". Add a pattern here when a new test runs a year or more.
set(TERMOVA_LONG_TESTS
  # every example building on every weather year (short one: examples_one_weather_office)
  "^examples_all_weather_"
  # the system types' years in-process (short ones kept: the whole plant's, the
  # water-loop heat pumps', the residential and Trombe years, the week runs)
  "^runnagate_(sum|resvvt|dualduct|vav|zonal|induction|desiccant)_tests$"
  # the refrigeration years beyond the example store's own (runnagate_store_tests kept)
  "^runnagate_(refg_chiller|refg_recovery|refg_cascade|store_exchangers)_tests$"
  # the examples' listings with the factor cache off, filled and read back: twenty
  # year runs (the cache itself is checked by kelvoparse_standard_tests)
  "^runnagate_factor_cache_runs$"
  # the physics twin's year checks (short one kept: physics_solar_denver, and the
  # twin's own exact cases)
  "^physics_(transmitted|balance|box)_"
  "^physics_solar_(chicago|boston|sanfrancisco|stapleton)$"
  # the wizard conversion's rates and holidays over five office years through
  # the real commands (46 s under the sanitizers)
  "^bricolar_rates_year_tests$"
  # the engine against the weighting-factor method on the twin's constructions
  # (year runs of the engine and the twin)
  "^physics_method_"
)

option(TERMOVA_SKIP_LONG_TESTS "Leave the test programs labelled long out of the build's default target" OFF)

# Tests that take longest under the sanitizers, longest first: ctest --parallel
# starts them first (it has no timings of an earlier run in a new build
# folder), so on two cores the short tests fill the other core meanwhile.
set(TERMOVA_SLOW_TESTS
  "^app_document_tests$"
  "^kelvoparse_standard_tests$"
  "^runnagate_loads_tests$"
  "^weatherpack_tests$"
  "^app_startup_tests$"
  "^runnagate_ls_tests$"
  "^runnagate_store_tests$"
  "^examples_one_weather_office$"
)

# termova_label_tests()
# Gives the tests of the calling folder the labels and costs of the patterns above, at
# the end of the folder's CMakeLists.txt (so tests added after the call count
# too). termova_add_gtest calls it; a folder with plain add_test only calls it
# itself.
function(termova_label_tests)
  get_property(deferred DIRECTORY PROPERTY TERMOVA_LABELS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY TERMOVA_LABELS_DEFERRED ON)
    cmake_language(DEFER CALL _termova_label_folder_tests)
  endif()
endfunction()

function(_termova_label_folder_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    foreach(pattern IN LISTS TERMOVA_LONG_TESTS)
      if(test MATCHES "${pattern}")
        set_property(TEST ${test} APPEND PROPERTY LABELS long)
        break()
      endif()
    endforeach()
    set(cost 1000)
    foreach(pattern IN LISTS TERMOVA_SLOW_TESTS)
      if(test MATCHES "${pattern}")
        set_property(TEST ${test} PROPERTY COST ${cost})
        break()
      endif()
      math(EXPR cost "${cost} - 10")
    endforeach()
  endforeach()
endfunction()

# The Qt Widgets headers every window of the program includes, precompiled
# once per library and program of the Qt folders (app/, tabulo/): they were
# about half of such a file's compile time. Each target precompiles its own
# copy with its own flags (the Qt modules it links differ), so the header is
# always valid for it; the test programs keep the shared GoogleTest header.
# Building the header costs 7-15 s, about what it saves on four files (2 s
# each), so a target the compiler runs on fewer than
# TERMOVA_QT_PCH_MIN_SOURCES times (most benchmarks and the small libraries of
# one or two dialogs; in a unity build, most targets of fewer than 40
# sources) compiles without it. TERMOVA_QT_PCH=OFF compiles them all without it.
option(TERMOVA_QT_PCH "Precompile the Qt Widgets headers of the program's libraries" ON)
set(TERMOVA_QT_PCH_MIN_SOURCES 5 CACHE STRING
  "Fewest C++ files a Qt library or program needs to get the precompiled Qt header")
set(TERMOVA_QT_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant>
  <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QPainter> <QtGui/QPen>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QComboBox>
  <QtWidgets/QLineEdit> <QtWidgets/QPushButton> <QtWidgets/QLabel> <QtWidgets/QCheckBox>
  <string> <vector> <map> <memory> <functional> <algorithm>)

# The number of files the compiler runs on for a target's C++ sources: the
# sources themselves, or in a unity build those left out of the unity files
# (cmake/unity-alone.txt) plus one file for each batch of the others. A
# precompiled header saves its parse once per such file.
function(_termova_compiled_files target out)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  list(LENGTH sources count)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT batch)
      set(batch 8)
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(alone 0)
    foreach(s IN LISTS sources)
      if(NOT IS_ABSOLUTE "${s}")
        set(s "${source_dir}/${s}")
      endif()
      get_source_file_property(skip "${s}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      if(skip)
        math(EXPR alone "${alone} + 1")
      endif()
    endforeach()
    math(EXPR count "${alone} + (${count} - ${alone} + ${batch} - 1) / ${batch}")
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# The libraries and programs of a folder and those below it.
function(_termova_folder_targets folder out)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subfolders)
    _termova_folder_targets("${sub}" below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every library and program of the folders (and those below them)
# that links Qt Widgets, directly or through another such target, and has
# enough files of its own (above) the Qt precompiled header; targets that
# already take another precompiled header keep theirs.
function(termova_qt_pch_in_folders)
  if(NOT TERMOVA_QT_PCH)
    return()
  endif()
  set(all)
  foreach(folder IN LISTS ARGN)
    _termova_folder_targets("${folder}" found)
    list(APPEND all ${found})
  endforeach()
  set(candidates)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      list(APPEND candidates ${t})
    endif()
  endforeach()
  # Qt users: those linking Qt5::Widgets, then those linking a Qt user,
  # until no more join.
  set(users Qt5::Widgets)
  set(grown TRUE)
  while(grown)
    set(grown FALSE)
    foreach(t IN LISTS candidates)
      if(t IN_LIST users)
        continue()
      endif()
      get_target_property(libs ${t} LINK_LIBRARIES)
      foreach(l IN LISTS libs)
        if(l IN_LIST users)
          list(APPEND users ${t})
          set(grown TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  foreach(t IN LISTS candidates)
    if(NOT t IN_LIST users)
      continue()
    endif()
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(none ${t} TERMOVA_NO_PCH)
    if(none)
      continue()
    endif()
    _termova_compiled_files(${t} count)
    if(reuse STREQUAL "termova_test_pch")
      # A test program that compiles with the Qt Widgets headers' usage
      # requirements takes the tests' header with the Qt headers in it.
      _termova_qt_usage(${t} qt_headers "")
      if(qt_headers)
        _termova_qt_test_pch_host()
        set_target_properties(${t} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM termova_qt_test_pch)
      endif()
    elseif(NOT reuse AND NOT own AND count GREATER_EQUAL TERMOVA_QT_PCH_MIN_SOURCES)
      target_precompile_headers(${t} PRIVATE ${TERMOVA_QT_PCH_HEADERS})
    endif()
  endforeach()
endfunction()

# Whether a target compiles with Qt Widgets' include folders and definitions:
# it links Qt5::Widgets itself, or a library that passes Qt5::Widgets on to
# its users (a private link, $<LINK_ONLY:...>, passes only the library file).
# Only such a program can use a header precompiled with those definitions
# (clang refuses a header built with a definition the program lacks).
function(_termova_qt_usage target out seen)
  get_target_property(libs ${target} LINK_LIBRARIES)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  endif()
  set(found FALSE)
  foreach(l IN LISTS libs)
    if(l STREQUAL "Qt5::Widgets")
      set(found TRUE)
      break()
    endif()
    if(TARGET "${l}" AND NOT l IN_LIST seen AND NOT l MATCHES "::")
      list(APPEND seen ${l})
      _termova_qt_usage(${l} below "${seen}")
      if(below)
        set(found TRUE)
        break()
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The host of the Qt test programs' precompiled header: GoogleTest, GoogleMock
# and the Qt Widgets headers, with the tests' flags and Qt Widgets' usage
# requirements (the definitions every Qt test program has too).
function(_termova_qt_test_pch_host)
  if(TARGET termova_qt_test_pch)
    return()
  endif()
  if(NOT TARGET Qt5::Widgets)
    # Qt's imported targets belong to the folders that found them.
    find_package(Qt5 COMPONENTS Widgets QUIET)
  endif()
  set(src "${CMAKE_BINARY_DIR}/termova_qt_test_pch.cpp")
  if(NOT EXISTS "${src}")
    file(WRITE "${src}" "// The host of the Qt test programs' precompiled header.\nint main() { return 0; }\n")
  endif()
  add_executable(termova_qt_test_pch EXCLUDE_FROM_ALL "${src}")
  target_link_libraries(termova_qt_test_pch PRIVATE GTest::gtest GTest::gmock Qt5::Widgets)
  target_compile_options(termova_qt_test_pch PRIVATE -fPIC ${TERMOVA_TEST_OPT_FLAGS})
  target_precompile_headers(termova_qt_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${TERMOVA_QT_PCH_HEADERS})
endfunction()

# The host of the tests' precompiled header: a small program of its own.
function(_termova_test_pch_host)
  if(TARGET termova_test_pch)
    return()
  endif()
  set(src "${CMAKE_BINARY_DIR}/termova_test_pch.cpp")
  if(NOT EXISTS "${src}")
    file(WRITE "${src}" "// The host of the tests' precompiled header.\nint main() { return 0; }\n")
  endif()
  add_executable(termova_test_pch EXCLUDE_FROM_ALL "${src}")
  target_link_libraries(termova_test_pch PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(termova_test_pch PRIVATE -fPIC ${TERMOVA_TEST_OPT_FLAGS})
  target_precompile_headers(termova_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# termova_add_gtest(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest executable per area, registered with CTest under <name>.
# Tests run with the bin folder as working directory and TERMOVA_BIN_DIR /
# TERMOVA_SOURCE_DIR set, so they find the compiled data and the fixtures.
# Every such executable links its own copy of cmake/test_environment.cpp.in:
# started by hand without the variables ctest sets (those below and the ENV
# ones), it stops with a message naming them instead of crashing on a
# missing variable. The user's settings ($XDG_CONFIG_HOME) go to
# build/test-config/<name>, never to the home folder.
set(TERMOVA_TEST_ENVIRONMENT_SOURCE "${CMAKE_CURRENT_LIST_DIR}/test_environment.cpp.in")
function(termova_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
  set(environment "TERMOVA_BIN_DIR=${TERMOVA_BIN_DIR};TERMOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name};${ARG_ENV}")
  # The variables the check wants: all that ctest sets but the Qt platform
  # and the settings folder (a library test started by hand needs neither).
  set(variables TERMOVA_BIN_DIR TERMOVA_SOURCE_DIR)
  set(TEST_SETTINGS "")
  foreach(entry IN LISTS environment)
    if(entry STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "=.*" "" variable "${entry}")
    if(NOT variable STREQUAL "QT_QPA_PLATFORM" AND NOT variable STREQUAL "XDG_CONFIG_HOME" AND NOT variable IN_LIST variables)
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
  # A build whose tests run without the long ones (CI's sanitizer pass runs
  # `ctest -LE long`) need not build the test programs that are long as a
  # whole: TERMOVA_SKIP_LONG_TESTS leaves them out of "all" (each still
  # builds by its name).
  if(TERMOVA_SKIP_LONG_TESTS)
    foreach(pattern IN LISTS TERMOVA_LONG_TESTS)
      if(name MATCHES "${pattern}")
        set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
        break()
      endif()
    endforeach()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # With TERMOVA_TEST_O0 the slowest tests (TERMOVA_SLOW_TESTS) keep the
  # level of TERMOVA_TEST_O1, with a header of their own (see above).
  set(own_level FALSE)
  if(TERMOVA_TEST_O0)
    foreach(pattern IN LISTS TERMOVA_SLOW_TESTS)
      if(name MATCHES "${pattern}")
        set(own_level TRUE)
      endif()
    endforeach()
  endif()
  if(own_level)
    target_compile_options(${name} PRIVATE ${TERMOVA_TEST_LEVEL_FLAGS})
  else()
    target_compile_options(${name} PRIVATE ${TERMOVA_TEST_OPT_FLAGS})
  endif()
  if(TERMOVA_TEST_PCH)
    target_compile_options(${name} PRIVATE -fPIC)
    # A header of its own pays only over several compiled files: a unity
    # build compiles up to eight sources as one, so a slow test of three
    # such files or fewer parses the GoogleTest headers fewer times than
    # building the header would cost (4-5 s against 1-2 s a file).
    list(LENGTH ARG_SOURCES source_count)
    if(own_level AND CMAKE_UNITY_BUILD AND source_count LESS_EQUAL 24)
      set_target_properties(${name} PROPERTIES TERMOVA_NO_PCH ON)
    elseif(own_level)
      target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    else()
      _termova_test_pch_host()
      target_precompile_headers(${name} REUSE_FROM termova_test_pch)
    endif()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY "${TERMOVA_BIN_DIR}" ENVIRONMENT "${environment}")
  termova_label_tests()
endfunction()

# termova_add_benchmark(<name> SOURCES <files...> LIBS <targets...>)
# Google Benchmark programs are built, not run by CTest (a test never times);
# with everything only when TERMOVA_BENCHMARKS is on (see above).
function(termova_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    if(TERMOVA_BENCHMARKS)
      add_executable(${name} ${ARG_SOURCES})
    else()
      add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    if(TERMOVA_BENCH_O0)
      target_compile_options(${name} PRIVATE -O0)
    endif()
  endif()
endfunction()

# termova_unity_alone(<list file>): every source the file names (one path
# from the source folder a line, # comments) is left out of its targets'
# unity files, whichever folder's target compiles it.
function(termova_unity_alone list_file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  file(STRINGS "${list_file}" lines REGEX "^[^#]")
  set(alone)
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line)
      list(APPEND alone "${CMAKE_SOURCE_DIR}/${line}")
    endif()
  endforeach()
  set(dirs "${CMAKE_SOURCE_DIR}")
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(below DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${below})
    get_property(here DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
  endwhile()
  foreach(t IN LISTS targets)
    get_target_property(sources ${t} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(source_dir ${t} SOURCE_DIR)
    set(matched)
    foreach(s IN LISTS sources)
      if(s MATCHES "^\\$<")
        continue()
      endif()
      if(IS_ABSOLUTE "${s}")
        set(path "${s}")
      else()
        set(path "${source_dir}/${s}")
      endif()
      cmake_path(NORMAL_PATH path)
      if(path IN_LIST alone)
        list(APPEND matched "${path}")
      endif()
    endforeach()
    if(matched)
      set_source_files_properties(${matched} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
