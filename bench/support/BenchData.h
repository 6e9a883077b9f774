#pragma once
#include <string>

// The files of the checkout a benchmark reads, found wherever it is run from, and checked before
// anything is measured: a benchmark without its tables would time work on nothing and still print
// its goals met.
class BenchData {
 public:
  // The checkout's resources folder, as the build saw it; the sample tables are in its "tables".
  static std::string ResourcesDir();
  // Returns when path exists; otherwise says which of the benchmark's data is missing (Missing).
  static void Require(const std::string& what, const std::string& path);
  // Prints "<what> not found at <path>" with what to do, and ends the program with status 1.
  [[noreturn]] static void Missing(const std::string& what, const std::string& path);
};
