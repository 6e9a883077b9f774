#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The ids the built-in player is made of, read from the client's sample tables.
class SampleTables {
 public:
  // The ids in the first column of "<tablesDir>/<name>.txt", in file order; empty when the file
  // cannot be read. Lines whose first field is not a number are passed over.
  static std::vector<int32_t> Ids(const std::string& tablesDir, const std::string& name);
};
