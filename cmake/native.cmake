# Native build: unit tests against the doubles, benchmarks, fuzz targets (with clang).
find_package(GTest REQUIRED)
include(GoogleTest)

# The literal oracles: the rules written out the plain, slow way, for the tests, the benchmarks
# and the fuzz targets to check the engine against.
file(GLOB WISKET_ORACLES_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/oracles/*.cpp)
add_library(wisket_oracles STATIC ${WISKET_ORACLES_SOURCES})
target_link_libraries(wisket_oracles PUBLIC wisket_core)

file(GLOB WISKET_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${WISKET_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE wisket_doubles wisket_oracles GTest::gtest GTest::gtest_main)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)

find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB WISKET_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(src ${WISKET_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE wisket_doubles wisket_oracles benchmark::benchmark)
  endforeach()
endif()

if(EXISTS ${CMAKE_SOURCE_DIR}/fuzz/CMakeLists.txt)
  add_subdirectory(fuzz)
endif()
