# cmake -D PROGRAM=... -D OUTPUT=... -D LABEL=... -D WORKING_DIRECTORY=... -D SOURCE_DIR=...
#       [-D EACH_TEST=suite,suite...] -P ListTestSuites.cmake
# Run once a test program has linked: writes to OUTPUT one ctest test per test suite of the
# program, which runs that suite's tests in one process; a suite named in EACH_TEST gets one
# ctest test per test instead.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "," ";" each_test "${EACH_TEST}")
set(tests "")
function(add_entry name filter)
  string(APPEND tests "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${filter}]=])\n"
         "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]"
         " LABELS [=[${LABEL}]=] ENVIRONMENT [=[PROJECT_SOURCE_DIR=${SOURCE_DIR}]=])\n")
  set(tests "${tests}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(split OFF)
set(found "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; an instantiated
  # suite's name carries its prefix ("Battle/BattleGolden."). Its tests follow, indented, a
  # parameterised one with its value after a "#".
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    # A split suite is named without its instantiation's prefix.
    string(REGEX REPLACE "^.*/" "" bare "${suite}")
    set(split OFF)
    if(bare IN_LIST each_test)
      set(split ON)
      list(APPEND found ${bare})
    endif()
    if(NOT split AND NOT suite MATCHES "^DISABLED_")
      add_entry("${suite}" "${suite}.*")
    endif()
  elseif(split AND line MATCHES "^  ([A-Za-z0-9_/]+)")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      add_entry("${suite}.${test}" "${suite}.${test}")
    endif()
  endif()
endforeach()
# A suite renamed or removed must not leave its listing behind in silence.
foreach(name IN LISTS each_test)
  if(NOT name IN_LIST found)
    message(FATAL_ERROR "${PROGRAM} has no test suite ${name} to run test by test")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
