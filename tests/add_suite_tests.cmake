# Run after a test program is built (cmake -P): lists its tests and writes the CTest entries
# that run them, one process per test suite. A process per test would start the program, its
# libraries and (for GL programs) the GL driver once per case, which costs more than most
# cases themselves; the suites keep what their cases share in one process and start apart from
# each other. A test that needs a fresh process makes one itself (fresh_process.h).
#
# A suite whose tests fall on both sides of THREAD_REGEX (the "threads" label) gets two
# entries, so that the thread checker's run takes exactly the tests it took before.
#
# CONFIG names the file, written when the build is configured, that sets PROGRAM, EMULATOR (a
# list put in front of the command), OUTPUT, FILTER (a gtest filter of the tests to list),
# THREAD_REGEX, SERIAL (TRUE or FALSE) and TIMEOUT (the seconds one test may take).
cmake_minimum_required(VERSION 3.25)
include("${CONFIG}")

execute_process(
  COMMAND ${EMULATOR} ${PROGRAM} --gtest_list_tests --gtest_filter=${FILTER}
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE listed
  TIMEOUT 60)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${listed}):\n${listing}")
endif()

# "Suite." lines, each followed by "  Case" lines; parameterised names carry "  # " remarks.
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite} "")
  elseif(line MATCHES "^  ([^ ]+)$")
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(script "")
# Bracket arguments keep the names' and filters' characters as they are.
macro(add_entry name filter cases label)
  list(LENGTH ${cases} count)
  # A group has what one test may take, and a minute more per further test.
  math(EXPR timeout "${TIMEOUT} + 60 * (${count} - 1)")
  string(APPEND script "add_test([==[${name}]==]")
  foreach(word IN LISTS EMULATOR)
    string(APPEND script " [==[${word}]==]")
  endforeach()
  string(APPEND script " [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES TIMEOUT ${timeout}"
    " RUN_SERIAL ${SERIAL}")
  if(NOT "${label}" STREQUAL "")
    string(APPEND script " LABELS ${label}")
  endif()
  string(APPEND script ")\n")
endmacro()

foreach(suite IN LISTS suites)
  if(cases_${suite} STREQUAL "")
    continue()
  endif()
  set(threaded "")
  set(plain "")
  foreach(case IN LISTS cases_${suite})
    if("${suite}.${case}" MATCHES "${THREAD_REGEX}")
      list(APPEND threaded "${case}")
    else()
      list(APPEND plain "${case}")
    endif()
  endforeach()

  if(threaded STREQUAL "")
    add_entry("${suite}" "${suite}.*" plain "")
  elseif(plain STREQUAL "")
    add_entry("${suite}" "${suite}.*" threaded threads)
  else()
    list(TRANSFORM threaded PREPEND "${suite}.")
    list(JOIN threaded ":" threaded_filter)
    add_entry("${suite}.threads" "${threaded_filter}" threaded threads)
    list(TRANSFORM plain PREPEND "${suite}.")
    list(JOIN plain ":" plain_filter)
    add_entry("${suite}" "${plain_filter}" plain "")
  endif()
endforeach()

file(WRITE "${OUTPUT}" "${script}")
