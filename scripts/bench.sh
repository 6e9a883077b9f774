#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them. Each prints its rows, then its
# ratios and figures with their goals (met or not met); the output is kept beside each program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
find build/bench/bench -type f -executable -name '*_bench' | sort | while read -r b; do
  echo "== $b"; "$b" | tee "$b.out"
done
