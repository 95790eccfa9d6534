# Run after a test program is built (cmake -P): lists the program's test cases and writes a ctest
# file with one test per test suite, named PREFIX.Suite, which runs that suite's cases in one
# process. A typed suite's instances (Suite/0, Suite/1, ...) are one test named PREFIX.Suite.
#
# Variables: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, DISCOVERY_TIMEOUT, PREFIX (the program's
# name: two programs may hold suites of the same name), TIMEOUT (the limit
# for a suite of one case), TIMEOUT_PER_CASE (added for every further case, up to MAX_TIMEOUT), TEST_PROPERTIES (a
# list of further properties, e.g. LABELS window), TEST_LAUNCHER (optional: a program that starts the
# test program, given it and its arguments).
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                WORKING_DIRECTORY "${TEST_WORKING_DIR}"
                TIMEOUT ${DISCOVERY_TIMEOUT}
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}\n${errors}")
endif()

# The listing: a suite's name ends with a dot at the start of a line, each of its cases follows on a
# line of its own, indented; a typed or parameterised name carries a comment after '#'.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(groups "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "/[0-9]+$" "" group "${suite}")
    if(NOT group MATCHES "^[-A-Za-z0-9_/]+$")
      message(FATAL_ERROR "${TEST_EXECUTABLE}: the suite name '${suite}' cannot name a ctest test")
    endif()
    string(MAKE_C_IDENTIFIER "${group}" key)
    if(NOT DEFINED suites_${key})
      list(APPEND groups "${group}")
      set(cases_${key} 0)
    endif()
    list(APPEND suites_${key} "${suite}.*")
  elseif(line MATCHES "^  [^ ]" AND DEFINED key)
    math(EXPR cases_${key} "${cases_${key}} + 1")
  endif()
endforeach()
if(NOT groups)
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests:\n${listing}")
endif()

set(launcher "")
if(TEST_LAUNCHER)
  set(launcher "[==[${TEST_LAUNCHER}]==] ")
endif()
set(script "")
foreach(group IN LISTS groups)
  string(MAKE_C_IDENTIFIER "${group}" key)
  list(JOIN suites_${key} ":" filter)
  math(EXPR limit "${TIMEOUT} + ${TIMEOUT_PER_CASE} * (${cases_${key}} - 1)")
  if(limit GREATER MAX_TIMEOUT)
    set(limit ${MAX_TIMEOUT})
  endif()
  set(name "${PREFIX}.${group}")
  string(APPEND script
    "add_test([==[${name}]==] ${launcher}[==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]"
    " TIMEOUT ${limit}")
  foreach(property IN LISTS TEST_PROPERTIES)
    string(APPEND script " [==[${property}]==]")
  endforeach()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
