#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them; then prints the round trip's two
# patterns with their ratios to the bare POST and to the same POST on a woken thread.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench -j "$(nproc)"
find build/bench/bench -type f -executable -name '*_bench' | sort | while read -r b; do
  echo "== $b"; "$b" | tee "$b.out"
done
network=build/bench/bench/network/network_bench.out
if [[ -f $network ]]; then
  echo "== round trip / bare libcurl POST, and / the same POST on a woken thread (medians)"
  awk 'function ratios(label) { for (i = 1; i <= NF; i++) { if ($i ~ /^ratio=/) r = substr($i, 7); if ($i ~ /^ratio_to_bare_worker=/) w = substr($i, 22) }
                               print label r "   " w }
       /BM_SideBySide\/idle:1\/.*_median/ { ratios("  one at a time, worker idle between: ") }
       /BM_SideBySide\/idle:0\/.*_median/ { ratios("  back to back:                       ") }' "$network"
fi
