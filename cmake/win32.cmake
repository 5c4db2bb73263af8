# Win32 build: the adapters, both programs, the test tools and the tests that run under Wine.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# The version of project() as four numbers, for the programs' version resource and the test
# that reads it: numbers only, so that no quoted text has to survive the resource compiler's
# command line.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(number "${PROJECT_VERSION_${part}}")
  if(number STREQUAL "")
    set(number 0)
  endif()
  add_compile_definitions(WISKET_VERSION_${part}=${number})
endforeach()
# Static C and C++ runtime: the programs need nothing beyond Windows' own DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

file(GLOB WISKET_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(wisket_win32 STATIC ${WISKET_WIN32_SOURCES})
target_link_libraries(wisket_win32 PUBLIC wisket_core wininet shell32 advapi32 comctl32 comdlg32 gdi32
  user32 kernel32 ole32 oleaut32 uuid)
include(cmake/delay-import.cmake)

set(WISKET_DIST ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${WISKET_DIST})

# The window code both programs share.
file(GLOB WISKET_APPS_COMMON_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/common/*.cpp)
add_library(wisket_apps_common STATIC ${WISKET_APPS_COMMON_SOURCES})
target_link_libraries(wisket_apps_common PUBLIC wisket_win32)

# The resource compiler reports no dependencies, so the files its scripts pull in are named
# here: an edited string table, manifest or icon rebuilds the programs' resources.
file(GLOB WISKET_COMMON_RESOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/common/*.rc
  ${CMAKE_SOURCE_DIR}/apps/common/*.h ${CMAKE_SOURCE_DIR}/apps/common/*.manifest
  ${CMAKE_SOURCE_DIR}/apps/common/*.ico)

# Each program: its main.cpp and resources; the rest of its folder is a library (wisket_<app>),
# which the timed build of the cleaner in tools/ links too.
foreach(app wiskrun wiskcfg)
  file(GLOB app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/apps/${app}/*.cpp)
  list(REMOVE_ITEM app_sources ${CMAKE_SOURCE_DIR}/apps/${app}/main.cpp)
  add_library(wisket_${app} STATIC ${app_sources})
  target_include_directories(wisket_${app} PUBLIC ${CMAKE_SOURCE_DIR}/apps ${CMAKE_SOURCE_DIR}/apps/common)
  target_link_libraries(wisket_${app} PUBLIC wisket_apps_common)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/apps/${app}/${app}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${WISKET_COMMON_RESOURCES})
  if(app STREQUAL "wiskrun")
    set(exe Wiskrun)
  else()
    set(exe Wiskcfg)
  endif()
  add_executable(${exe} WIN32 ${CMAKE_SOURCE_DIR}/apps/${app}/main.cpp
    ${CMAKE_SOURCE_DIR}/apps/${app}/${app}.rc)
  target_link_libraries(${exe} PRIVATE ${WISKET_DELAY_IMPORTS} wisket_${app} -municode)
  # The shipped programs carry no symbols: that is more than half of their size.
  target_link_options(${exe} PRIVATE $<$<CONFIG:MinSizeRel,Release>:-s>)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WISKET_DIST})
endforeach()

# The default settings file beside the programs, as it ships: the core cleaning and root links
# protecting their domains, nothing else on, so that a first OK in the settings program only saves.
configure_file(${CMAKE_SOURCE_DIR}/apps/common/Wiskrun.set ${WISKET_DIST}/Wiskrun.set COPYONLY)

# The help file beside the programs: the users' ReadMe in English and Japanese as its pages and
# the settings window's popup topics (docs/help), compiled by chmcmd.
find_program(WISKET_CHMCMD chmcmd REQUIRED)
set(WISKET_HELP_FILE ${WISKET_DIST}/Wiskrun.chm)
add_custom_command(OUTPUT ${WISKET_HELP_FILE}
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_SOURCE_DIR}/docs/ReadMe.txt
    -DREADME_JA=${CMAKE_SOURCE_DIR}/docs/ReadMe-ja.txt -DPOPUPS=${CMAKE_SOURCE_DIR}/docs/help -DWORK=${CMAKE_BINARY_DIR}/help
    -DCHMCMD=${WISKET_CHMCMD} -DOUTPUT=${WISKET_HELP_FILE}
    -P ${CMAKE_SOURCE_DIR}/cmake/help-file.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/ReadMe.txt ${CMAKE_SOURCE_DIR}/docs/ReadMe-ja.txt
    ${CMAKE_SOURCE_DIR}/docs/help/Wiskrun_pop.txt ${CMAKE_SOURCE_DIR}/docs/help/Wiskrun_pop_en.txt
    ${CMAKE_SOURCE_DIR}/cmake/help-file.cmake ${CMAKE_SOURCE_DIR}/cmake/help_pages.py
  COMMENT "Compiling the help file Wiskrun.chm")
add_custom_target(help_file ALL DEPENDS ${WISKET_HELP_FILE})

# GoogleTest built from Debian's sources with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Test-only Win32 helpers: one executable per tools/*.cpp.
file(GLOB WISKET_TOOLS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(src ${WISKET_TOOLS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE wisket_win32 -municode)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WISKET_DIST}/../tools)
endforeach()
# The cleaner with clocks on (scripts/e2e-speed.sh --profile): Wiskrun's start-up and window
# with its resources, appending its timings to C:\wiskrun-timing.log.
set_target_properties(wiskrun_timed PROPERTIES WIN32_EXECUTABLE ON)
target_sources(wiskrun_timed PRIVATE ${CMAKE_SOURCE_DIR}/apps/wiskrun/wiskrun.rc)
target_link_libraries(wiskrun_timed PRIVATE wisket_wiskrun)
target_compile_definitions(wiskrun_timed PRIVATE "WISKRUN_TIMING_LOG=\"C:/wiskrun-timing.log\"")
# The yardstick of tools/start_timing, a window program as the settings program is one.
set_target_properties(minimal_window PROPERTIES WIN32_EXECUTABLE ON)
# The report window over a generated record of any size, for the GUI tests.
set_target_properties(report_sample PROPERTIES WIN32_EXECUTABLE ON)
target_sources(report_sample PRIVATE ${CMAKE_SOURCE_DIR}/apps/wiskrun/wiskrun.rc)
target_link_libraries(report_sample PRIVATE wisket_wiskrun)

# Stand-ins for system DLLs that announce themselves when loaded, for the tests of where the
# programs load DLLs from and what they ask of the help viewer.
foreach(stand_in hhctrl.ocx wininet.dll msimg32.dll)
  string(REPLACE "." "_" target stand_in_${stand_in})
  get_filename_component(base ${stand_in} NAME_WE)
  get_filename_component(suffix ${stand_in} LAST_EXT)
  add_library(${target} SHARED ${CMAKE_SOURCE_DIR}/tests/win32/stand_in/announcing_dll.cpp)
  # Undecorated export names, as the real DLLs have.
  target_link_options(${target} PRIVATE -Wl,--kill-at)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${suffix}
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/stand-in)
endforeach()

# One test executable per tests/win32/*_test.cpp, each run under Wine in a prefix of its own.
# Time limits: six at a time, the longest of these tests take 30 to 45 s here, the large cache
# 105 to 175 s, whether on 15 processors or on two (taskset); the limits leave several times that
# for a slower or busier machine and the first run's template prefix. The runner stops the program
# itself 30 s before the limit, so that it still cleans the run up.
set(WISKET_WINE_TEST_TIMEOUT 300)
set(WISKET_LONG_WINE_TESTS large_cache_test)
set(WISKET_LONG_WINE_TEST_TIMEOUT 600)
file(GLOB WISKET_WIN32_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*_test.cpp)
file(GLOB WISKET_WIN32_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/support/*.cpp)
if(WISKET_WIN32_TESTS)
  add_library(wisket_win32_test_support STATIC ${WISKET_WIN32_TEST_SUPPORT})
  target_link_libraries(wisket_win32_test_support PUBLIC wisket_win32 gtest)
  target_compile_definitions(wisket_win32_test_support PRIVATE
    WISKET_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(wisket_win32_test_support PUBLIC ${CMAKE_SOURCE_DIR})
endif()
foreach(src ${WISKET_WIN32_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE wisket_win32_test_support gtest_main)
  add_dependencies(${name} Wiskrun Wiskcfg help_file stand_in_hhctrl_ocx stand_in_wininet_dll
    stand_in_msimg32_dll)
  add_test(NAME win32.${name} COMMAND ${name})
  set(timeout ${WISKET_WINE_TEST_TIMEOUT})
  if(name IN_LIST WISKET_LONG_WINE_TESTS)
    set(timeout ${WISKET_LONG_WINE_TEST_TIMEOUT})
  endif()
  math(EXPR program_timeout "${timeout} - 30")
  # Wine maps file names through the Unix locale's character set, so names outside ASCII need
  # a UTF-8 locale whatever the calling shell sets (a bare root shell sets none). Starts in
  # another language override it for their own process.
  set_tests_properties(win32.${name} PROPERTIES
    ENVIRONMENT "WISKET_DIST=${WISKET_DIST};WISKET_TOOLS=${CMAKE_BINARY_DIR}/tools;LC_ALL=C.UTF-8;\
WISKET_TIMEOUT=${program_timeout}"
    TIMEOUT ${timeout} LABELS win32)
endforeach()

# The help file's test compares its pages with the ReadMes they are made from.
if(TARGET resources_test)
  target_compile_definitions(resources_test PRIVATE WISKET_DOCS="${CMAKE_SOURCE_DIR}/docs")
endif()

# The Wine runner's own promises (what it stops and removes after a run), checked once, in the
# 32-bit tree: it runs Wine's cmd.exe, whose prefix would be a 32-bit one in either tree.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_test(NAME win32.wine_run_test
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/win32/wine_run_test.sh)
  set_tests_properties(win32.wine_run_test PROPERTIES
    ENVIRONMENT "WISKET_BUILD=${CMAKE_BINARY_DIR};LC_ALL=C.UTF-8"
    TIMEOUT ${WISKET_WINE_TEST_TIMEOUT} LABELS win32)
endif()

# The release packages: what a user gets in the zip.
include(cmake/package.cmake)
