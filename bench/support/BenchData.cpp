/*
 * Locates the resources folder fixed at build time and ends the program when needed data is
 * absent.
 */
#include "BenchData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string BenchData::ResourcesDir() { return BENCH_RESOURCES; }

void BenchData::Require(const std::string& what, const std::string& path) {
  // With an error code exists does not throw; a path that cannot be examined counts as missing.
  std::error_code error;
  if (!std::filesystem::exists(path, error)) Missing(what, path);
}

void BenchData::Missing(const std::string& what, const std::string& path) {
  std::fprintf(stderr,
               "benchmark: %s not found at %s; nothing is measured. Build the benchmarks from the checkout that "
               "holds them (scripts/bench.sh)\n",
               what.c_str(), path.c_str());
  std::exit(1);
}
