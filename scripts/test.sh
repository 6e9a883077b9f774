#!/usr/bin/env bash
# Builds the tests in Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# then builds the client and the local game server in Release with warnings as errors, and the
# thread-touching tests with ThreadSanitizer, and runs those.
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

# The run command's targets in Release, warnings as errors: the optimiser warns of things the
# Debug build does not see.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/release -j "$jobs" --target cardclient gameserver

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread \
  -DTEST_SCOPE=threads -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target thread-tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300

# Fuzzes the message reader for a bounded time: clang with libFuzzer, ASan and UBSan, starting
# from the seeds kept in the repository (new finds go to the build folder, not the repository).
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DPROTOCOL_FUZZER=ON \
  -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target protocol_messages_fuzz
rm -rf build/fuzz/corpus-work && mkdir -p build/fuzz/corpus-work
if ! build/fuzz/tests/client/protocol/messages/fuzz/protocol_messages_fuzz -max_total_time=45 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build/fuzz/ \
  build/fuzz/corpus-work tests/client/protocol/messages/fuzz/corpus >build/fuzz/fuzz.log 2>&1; then
  tail -n 80 build/fuzz/fuzz.log
  exit 1
fi
tail -n 5 build/fuzz/fuzz.log
