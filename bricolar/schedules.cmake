# The conversion's hourly profiles and schedules, system types and activity
# areas, and their tests.
target_sources(bricolar_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/system_types.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/hourly_profiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/activity_areas.cpp)
