# The conversion's operating-hours schedules and monthly-weighted load
# schedules, and their tests.
target_sources(bricolar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/operating_hours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/period_schedule.cpp)

termova_add_gtest(bricolar_operating_schedule_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/operating_hours_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/period_schedule_test.cpp
  LIBS bricolar_core orlimo cindrel keyloom kelvoparse platform vetradict_lib yieldset
  ENV "BRICOLAR_CHECK_INP=${CMAKE_CURRENT_LIST_DIR}/tests/check_inp.py;BRICOLAR_SCHEDULE_EXPAND=${CMAKE_CURRENT_LIST_DIR}/tests/schedule_expand.py;BRICOLAR_CHECK_CALENDAR=${CMAKE_CURRENT_LIST_DIR}/tests/check_year_calendar.py;PYTHON=${Python3_EXECUTABLE}"
      # keyloom and cindrel each carry a copy of the static platform
      # library's archive registry (see extora's tests).
      "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:detect_odr_violation=0")
add_dependencies(bricolar_operating_schedule_tests orlimo_definition vetra_dictionary)

termova_add_benchmark(bricolar_operating_schedules_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench/operating_schedules_bench.cpp
  LIBS bricolar_core orlimo platform yieldset)
