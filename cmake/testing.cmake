# Every test has a time limit, so that a hang fails within minutes instead of holding the run for
# CTest's default of 1,500 s. A test added with add_test() in this directory (cmake/*.cmake are
# included here) gets WISKET_TEST_TIMEOUT unless it sets a TIMEOUT of its own; the unit tests that
# gtest_discover_tests() finds are given it by name. A subdirectory that adds tests defers the same
# call at its own end.
set(WISKET_TEST_TIMEOUT 120 CACHE STRING "Seconds a test may run unless it sets its own TIMEOUT")

function(wisket_default_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${WISKET_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL wisket_default_test_timeouts)
