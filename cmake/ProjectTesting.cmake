# project_test(<name> LABEL <subsystem> SOURCES ... LIBS ... [THREADS])
# One GoogleTest executable, each test registered with ctest under the label.
# THREADS marks tests of code that runs on more than one thread: they are also
# built and run under ThreadSanitizer (TEST_SCOPE=threads). One label only: a list
# would not survive the round trip through test discovery.
if(BUILD_TESTING)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  add_custom_target(thread-tests)
endif()

function(project_test name)
  cmake_parse_arguments(T "THREADS" "LABEL" "SOURCES;LIBS" ${ARGN})
  if(TEST_SCOPE STREQUAL "threads" AND NOT T_THREADS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  if(T_THREADS)
    add_dependencies(thread-tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "PROJECT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# project_benchmark(<name> SOURCES ... LIBS ...)
function(project_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
