#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them; then prints the round trip's two
# patterns, for a change and for a read, with their ratios to the bare POST and to the same POST
# on a woken thread.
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
  # Medians of the repetitions; each repetition's own figures are medians (means in *_mean).
  echo "== round trip / bare libcurl POST by the same connection policy (medians, then means), / the"
  echo "   same POST on a woken thread, and a read on its kept connection / a fresh-connection bare POST"
  awk 'function value(name,   i) { for (i = 1; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2); return "" }
       function goal(r, g) { return r == "" ? "" : (r + 0 <= g ? "goal <= " g ": met" : "goal <= " g ": not met") }
       /BM_SideBySide\/idle:[01]\/asks:[01]\/.*_median/ {
         label = ($0 ~ /idle:1/ ? "one at a time" : "back to back ") ($0 ~ /asks:1/ ? ", a read  (kept connection)" : ", a change (fresh connection)")
         printf "  %s: %s (mean %s)  %s;  / woken thread %s", label, value("ratio"), value("ratio_mean"), goal(value("ratio"), 1.1), value("ratio_to_bare_worker")
         if ($0 ~ /asks:1/) printf ";  / fresh bare %s  %s", value("ratio_to_fresh_bare"), goal(value("ratio_to_fresh_bare"), 1.0)
         printf "\n" }' "$network"
fi
