#!/usr/bin/env bash
# Builds the tests in Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# then builds the thread-touching tests with ThreadSanitizer and runs those.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined \
  -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread \
  -DTEST_SCOPE=threads -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target thread-tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300
