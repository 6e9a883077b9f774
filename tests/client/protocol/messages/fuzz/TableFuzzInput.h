#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input for the table reader: the first byte picks a registered table, the rest is
// that table's file, read as the updated copy the resource updater delivers. Reading may fail
// only with the errors the table manager documents.
class TableFuzzInput {
 public:
  static void Run(const uint8_t* data, size_t size);
};
