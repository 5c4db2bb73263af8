# Native build: unit tests against the doubles and benchmarks; in the fuzz preset's tree
# (WISKET_FUZZ), the fuzz targets instead.

# In-memory doubles of the platform, used by the unit tests, benchmarks and fuzz targets.
file(GLOB WISKET_DOUBLES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/doubles/*.cpp)
add_library(wisket_doubles STATIC ${WISKET_DOUBLES_SOURCES})
# The shell double serves the programs' own string table, read from the sources.
target_compile_definitions(wisket_doubles PRIVATE WISKET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(wisket_doubles PUBLIC wisket_core)

# The literal oracles: the rules written out the plain, slow way, for the tests, the benchmarks
# and the fuzz targets to check the engine against.
file(GLOB WISKET_ORACLES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/oracles/*.cpp)
add_library(wisket_oracles STATIC ${WISKET_ORACLES_SOURCES})
target_link_libraries(wisket_oracles PUBLIC wisket_core)

option(WISKET_FUZZ "Build the fuzz targets (the fuzz preset: clang, libFuzzer, sanitizers)" OFF)
if(WISKET_FUZZ)
  add_subdirectory(fuzz)
  return()
endif()

find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB WISKET_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${WISKET_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE wisket_doubles wisket_oracles GTest::gtest GTest::gtest_main)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${WISKET_TEST_TIMEOUT})

# Which folder may include which (docs/architecture.md): the check the lint runs, over this tree
# and over planted includes against the arrows.
add_test(NAME include_arrows_test
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/include_arrows_test.py)
# The README's table of where each rule lives, against the files and routines it names.
add_test(NAME rule_table_test COMMAND python3 ${CMAKE_SOURCE_DIR}/tests/rule_table_test.py)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB WISKET_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(src ${WISKET_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE wisket_doubles wisket_oracles benchmark::benchmark)
  endforeach()
endif()
