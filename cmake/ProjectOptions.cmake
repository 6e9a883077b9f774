# Build switches shared by every target.
option(WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(SANITIZE "" CACHE STRING "Comma-separated sanitizers (address,undefined or thread)")
option(BUILD_TESTING "Build the unit tests" ON)
option(BUILD_BENCHMARKS "Build the Google Benchmark programs" OFF)
# "all" builds every test; "threads" only the tests of thread-touching code (for ThreadSanitizer).
set(TEST_SCOPE "all" CACHE STRING "Which tests to build: all or threads")

add_compile_options(-Wall -Wextra)
if(WARNINGS_AS_ERRORS)
  add_compile_options(-Werror)
endif()
if(SANITIZE)
  add_compile_options(-fsanitize=${SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${SANITIZE})
  # Each of the thirty-odd test programs links the client library whole, so a sanitizer build ran
  # to gigabytes: only the reachable code, fixed addresses (no table of relocations) and compressed
  # debug sections keep it small enough for a machine with little free disk.
  add_compile_options(-ffunction-sections -fdata-sections -gz)
  add_link_options(-Wl,--gc-sections -no-pie -gz)
endif()

# lld links the thirty-odd test programs, each with the client library, four times faster than
# the default linker; without it the default one is used.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld HAVE_LLD)
if(HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

# Adds a subdirectory when it has a CMakeLists.txt, so that folders can land one at a time.
function(add_subdirectory_if_present dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endfunction()
