#!/usr/bin/env bash
# Builds the tests in Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# then builds what ships (the client, the game server and the benchmarks) in Release with warnings
# as errors, and the thread-touching tests with ThreadSanitizer, and runs those; then fuzzes the
# readers of outside input.
# With FREE_DISK=1 (as CI runs it) each build folder is removed once its checks have passed, so that
# the run needs room for one configuration at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each phase says when it starts and how long it took, so that a person sees where the run is.
phase_name=""
phase_start=0
phase() {
  if [[ -n $phase_name ]]; then echo "== $phase_name: done in $((SECONDS - phase_start)) s"; fi
  phase_name=$1
  phase_start=$SECONDS
  if [[ -n $phase_name ]]; then echo "== $phase_name"; fi
}

phase "missing packages"
scripts/install-deps.sh

# Every C++ file is laid out as .clang-format says; a file that is not fails the run with its name.
phase "format check"
scripts/check-format.sh

# client/'s folders include each other only along the edges listed in scripts/include-edges.txt,
# an include up the order of the house only where the list names it and the rule that forces it,
# and platform/ and native/ never include client/; each refused include fails with its file and
# line.
phase "include directions"
python3 scripts/check-include-directions.py

jobs=$(nproc)
done_with() { if [[ ${FREE_DISK:-0} == 1 ]]; then rm -rf "$1"; fi; }

# clang-tidy with the checks of .clang-tidy over the C++ files the last commit (for a merge, what it
# brought) and the work tree changed: a result that must be used and is dropped, or another fault
# they find, fails with its file and line. It checks at most 10 files a core, those with the most
# changed lines first, so it stays within a minute on two cores, and names the others;
# scripts/check-tidy.py --all checks them too.
phase "clang-tidy over the changed files"
python3 scripts/check-tidy.py --jobs "$jobs"
done_with build/tooling

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1
# A sanitizer's report needs only line tables; full debug information costs an eighth of each
# compile.
line_tables=-DCMAKE_CXX_FLAGS_DEBUG=-g1
# Every build here starts from nothing, so each folder's files of a target go into one joined unit:
# the headers are parsed once a folder rather than once a dozen files (an eighth less compile time
# in Release, a twentieth with the sanitizers). Which names clash in a unit is checked by folder,
# whatever the units.
whole_folders=-DUNITY_CHUNK=1000

phase "Debug build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug "$line_tables" "$whole_folders" \
  -DSANITIZE=address,undefined -DWARNINGS_AS_ERRORS=ON >/dev/null
# Each folder's files of a target build as joined units; two files of a folder that define one
# file-scope name fail here by name, whichever units the files fall into today.
python3 scripts/check-unity-names.py build/test
cmake --build build/test -j "$jobs"
phase "Debug tests"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 300
done_with build/test

# What ships, in Release with warnings as errors: the optimiser warns of things the Debug build
# does not see. The client and the game server as the run command builds them, and the
# benchmarks; the tests were built and run above.
phase "Release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release "$whole_folders" -DBUILD_TESTING=OFF \
  -DBUILD_BENCHMARKS=ON -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/release -j "$jobs"
done_with build/release

phase "ThreadSanitizer build and tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug "$line_tables" "$whole_folders" -DSANITIZE=thread \
  -DTEST_SCOPE=threads -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target thread-tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 300
done_with build/tsan

# Fuzzes every reader of outside input for a bounded time each: clang with libFuzzer, ASan and
# UBSan, starting from the corpora kept in the repository. New finds go to the build folder, not
# the repository; scripts/fuzz-merge.sh folds them into the kept corpora.
# clang 14 cannot build coroutines under coverage with UBSan's function check, so the UBSan
# checks are named one by one without that one.
ubsan_checks=alignment,bool,builtin,bounds,enum,float-cast-overflow,integer-divide-by-zero,nonnull-attribute
ubsan_checks+=,null,object-size,return,returns-nonnull-attribute,shift,signed-integer-overflow,unreachable
ubsan_checks+=,vla-bound,vptr
# -O1 with line tables only: the runs are bounded by time, and the build is the cost that counts.
phase "fuzz build"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "$whole_folders" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DSANITIZE=address,$ubsan_checks \
  -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DPROTOCOL_FUZZER=ON -DWARNINGS_AS_ERRORS=ON >/dev/null
fuzz_dir=tests/client/protocol/messages/fuzz
# target, kept corpus, seconds
fuzz_runs=(
  "protocol_messages_fuzz corpus 45"
  "reply_path_fuzz corpus-reply 20"
  "table_file_fuzz corpus-table 15"
  "server_list_fuzz corpus-server-list 15"
  "updater_header_fuzz corpus-updater-header 15"
  "updater_version_fuzz corpus-updater-version 15"
)
targets=()
for run in "${fuzz_runs[@]}"; do targets+=("${run%% *}"); done
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"
export PROJECT_SOURCE_DIR="$PWD"
# Each target fuzzes on one core, so as many run at once as there are cores. Each says how it
# ended as it ends; a failure names its input and fails the run once the others have ended.
fuzz() {
  local target=$1 corpus=$2 seconds=$3
  local work=build/fuzz/corpus-work/$corpus
  rm -rf "$work" && mkdir -p "$work"
  if ! "build/fuzz/$fuzz_dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" "$work" "$fuzz_dir/$corpus" \
    >"build/fuzz/$target.log" 2>&1; then
    tail -n 80 "build/fuzz/$target.log"
    echo "fuzz: $target failed; the input is build/fuzz/$target-*, keep it in $fuzz_dir/$corpus as a regression case"
    return 1
  fi
  echo "fuzz: $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "build/fuzz/$target.log" | grep -o '[0-9]*$') runs in $seconds s"
}
phase "fuzz runs, $jobs at a time"
running=0
failed=0
for run in "${fuzz_runs[@]}"; do
  read -r target corpus seconds <<<"$run"
  if ((running == jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz "$target" "$corpus" "$seconds" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
if ((failed)); then exit 1; fi
phase ""
