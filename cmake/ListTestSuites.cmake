# cmake -D PROGRAM=... -D OUTPUT=... -D LABEL=... -D WORKING_DIRECTORY=... -D SOURCE_DIR=...
#       -P ListTestSuites.cmake
# Run once a test program has linked: writes to OUTPUT one ctest test per test suite of the
# program, which runs that suite's tests in one process.
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with a dot; an instantiated
  # suite's name carries its prefix ("Battle/BattleGolden.").
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
  else()
    continue()
  endif()
  if(NOT suite MATCHES "^DISABLED_")
    string(APPEND tests "add_test([=[${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
           "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]"
           " LABELS [=[${LABEL}]=] ENVIRONMENT [=[PROJECT_SOURCE_DIR=${SOURCE_DIR}]=])\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
