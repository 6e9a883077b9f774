# project_test(<name> LABEL <subsystem> SOURCES ... LIBS ... [THREADS] [EACH_TEST <suite>...])
# One GoogleTest executable, each of its test suites registered with ctest under the label and
# run in a process of its own: a process per test spent most of the run starting sanitized
# programs. The suites are listed from the program once it has linked.
# EACH_TEST names suites (without an instantiation's prefix) whose tests are registered one by
# one instead: suites that go through several channels or cases, each test a long one, would
# otherwise hold one process for the time of all of them while the other cores wait.
# THREADS marks tests of code that runs on more than one thread: they are also
# built and run under ThreadSanitizer (TEST_SCOPE=threads). A screen's road test over the local
# server is not one of them: its screens run on the main thread, and the transport and server
# threads it meets are those the network, login road and server tests already run there.
# One label only: a list would not survive the round trip through test discovery.
if(BUILD_TESTING)
  enable_testing()
  find_package(GTest REQUIRED)
  add_custom_target(thread-tests)
  # In a Debug build, GoogleMock's and GoogleTest's headers, which every test unit includes, are
  # compiled once for all the test programs rather than parsed again in each of their units. Not
  # in an optimised one: there g++ 12 warns of false bounds in the standard string code of the
  # compiled headers, which the same units built without them do not show. Off for tools that
  # read compile_commands.json with clang (clang-tidy, editors): clang cannot read g++'s
  # compiled headers and fails every test file on them.
  option(PRECOMPILED_TEST_HEADERS "Compile the test framework's headers once in a Debug build" ON)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND PRECOMPILED_TEST_HEADERS)
    file(WRITE ${PROJECT_BINARY_DIR}/test_headers.cpp "")
    add_library(test_headers STATIC ${PROJECT_BINARY_DIR}/test_headers.cpp)
    target_link_libraries(test_headers PRIVATE GTest::gmock GTest::gtest)
    target_precompile_headers(test_headers PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
  endif()
endif()

function(project_test name)
  cmake_parse_arguments(T "THREADS" "LABEL" "SOURCES;LIBS;EACH_TEST" ${ARGN})
  if(TEST_SCOPE STREQUAL "threads" AND NOT T_THREADS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  if(TARGET test_headers)
    # A unit the compiled headers cannot serve (other options, say) would parse them again in
    # silence; with warnings as errors it fails by name instead.
    target_precompile_headers(${name} REUSE_FROM test_headers)
    target_compile_options(${name} PRIVATE -Winvalid-pch)
  endif()
  if(T_THREADS)
    add_dependencies(thread-tests ${name})
  endif()
  set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  list(JOIN T_EACH_TEST "," each_test)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D OUTPUT=${suites} -D LABEL=${T_LABEL}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_SOURCE_DIR} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
            -D EACH_TEST=${each_test} -P ${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # Read by ctest when it runs; a program not built yet shows as one failing test.
  set(loader "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  file(WRITE ${loader}
    "if(EXISTS [=[${suites}]=])\n  include([=[${suites}]=])\nelse()\n"
    "  add_test([=[${name}_NOT_BUILT]=] [=[${name}_NOT_BUILT]=])\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${loader})
endfunction()

# project_benchmark(<name> SOURCES ... LIBS ...)
function(project_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
