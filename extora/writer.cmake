# The layer's geometry, library, symbol-list, plant and input-file writer
# services, and their tests (included from CMakeLists.txt).
target_sources(extora PRIVATE
  src/model_read.cpp
  src/symbols_tables.cpp
  src/symbols_lists.cpp
  src/writer_lines.cpp
  src/writer_file.cpp
  src/plant.cpp
  src/geometry.cpp
  src/library.cpp
)
target_link_libraries(extora PRIVATE platform vaultry)

termova_add_gtest(extora_writer_tests
  SOURCES
    tests/symbol_tables_test.cpp
    tests/writer_test.cpp
    tests/model_services_test.cpp
  LIBS extora cindrel platform vaultry vetradict_lib)
target_include_directories(extora_writer_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
add_dependencies(extora_writer_tests vetra_dictionary extora_data component_libraries)

# Run from the bin folder: build-*/bin/extora_writer_bench.
termova_add_benchmark(extora_writer_bench
  SOURCES bench/writer_bench.cpp
  LIBS extora cindrel platform)
if(TARGET extora_writer_bench)
  add_dependencies(extora_writer_bench vetra_dictionary extora_data)
endif()
