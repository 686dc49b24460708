# The conversion's hourly profiles and schedules, system types and activity
# areas, and their tests.
target_sources(bricolar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/system_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/hourly_profiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/activity_areas.cpp)

termova_add_gtest(bricolar_schedule_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/system_types_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/hourly_profiles_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/activity_areas_test.cpp
  LIBS bricolar_core orlimo cindrel keyloom kelvoparse platform vetradict_lib
  ENV "BRICOLAR_CHECK_INP=${CMAKE_CURRENT_LIST_DIR}/tests/check_inp.py;BRICOLAR_SCHEDULE_EXPAND=${CMAKE_CURRENT_LIST_DIR}/tests/schedule_expand.py;PYTHON=${Python3_EXECUTABLE}"
      # keyloom and cindrel each carry a copy of the static platform
      # library's archive registry (see extora's tests).
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=0")
add_dependencies(bricolar_schedule_tests orlimo_definition vetra_dictionary)

# The independent expansion of written schedules, on its own small texts.
add_test(NAME bricolar_schedule_expand_selftest
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/tests/schedule_expand.py --self-test)

termova_add_benchmark(bricolar_schedules_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/schedules_bench.cpp
  LIBS bricolar_core orlimo platform)
