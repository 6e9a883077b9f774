#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them, or the ones named
# (scripts/bench.sh network_bench tables_bench). Each prints its rows, then its ratios and figures
# with their goals (met or not met); the output of each run is kept beside its program
# (<program>.out, or <program>.<run>.out for several runs).
#   BENCH_CORES=2,3  pins every run to these cores (taskset); unset, runs are not pinned.
#   BENCH_RUNS=3     runs each program that many times in a row (default 1).
# At the end a summary gives each line with a goal, its value in every run, and whether it was met
# in all of them; a program that fails (it exits non-zero, e.g. without its tables) fails the
# command.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${BENCH_RUNS:-1}"
cores="${BENCH_CORES:-}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "bench: BENCH_RUNS must be a count of runs, not '$runs'" >&2; exit 2; }
pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")

scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"

programs=()
if [ $# -gt 0 ]; then
  for name in "$@"; do
    found=$(find build/bench/bench -type f -executable -name "$name")
    [ -n "$found" ] || { echo "bench: no benchmark named $name" >&2; exit 2; }
    programs+=("$found")
  done
else
  mapfile -t programs < <(find build/bench/bench -type f -executable -name '*_bench' | sort)
fi

failed=0
for ((run = 1; run <= runs; ++run)); do
  for b in "${programs[@]}"; do
    out="$b.out"
    [ "$runs" -gt 1 ] && out="$b.$run.out"
    echo "== $b${cores:+ on cores $cores}, run $run of $runs"
    status=0
    "${pin[@]}" "$b" | tee "$out" || status=$?
    if [ "$status" -ne 0 ]; then
      echo "exit status $status" >>"$out"
      failed=1
    fi
  done
done

# One line per goal: the value of each run, then "met in all N runs", the runs that missed it, or
# in how many runs it was printed at all.
echo "== summary: $runs run(s)${cores:+ on cores $cores}"
for b in "${programs[@]}"; do
  outs=()
  for ((run = 1; run <= runs; ++run)); do
    if [ "$runs" -gt 1 ]; then outs+=("$b.$run.out"); else outs+=("$b.out"); fi
  done
  awk -v program="$(basename "$b")" -v runs="$runs" '
    FNR == 1 { ++run }
    /^exit status / { print program ": run " run " ended with " $0; bad = 1 }
    / goal [<>]=/ {
      goal = $0; sub(/.*  goal /, "goal ", goal); sub(/: (not )?met$/, "", goal)
      label = $0; sub(/  goal .*/, "", label); value = label
      sub(/ +[^ ]+$/, "", label); sub(/.* /, "", value); gsub(/  +/, " ", label)
      if (!(label in seen)) { seen[label] = 1; order[++count] = label; goals[label] = goal }
      values[label] = values[label] " " value
      ++printed[label]
      if ($0 !~ /: met$/) missed[label] = missed[label] " " run
    }
    END {
      for (i = 1; i <= count; ++i) {
        label = order[i]
        verdict = label in missed ? "not met in run(s)" missed[label] : "met in all " runs " run(s)"
        if (printed[label] < runs) verdict = "printed in " printed[label] " of " runs " run(s)"
        printf "%s: %s:%s  %s: %s\n", program, label, values[label], goals[label], verdict
      }
      exit bad
    }' "${outs[@]}" || failed=1
done
exit "$failed"
