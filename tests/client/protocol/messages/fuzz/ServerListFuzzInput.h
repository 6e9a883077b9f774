#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input for the server-list parser: the whole input is the list text as downloaded.
// Every row it yields must be one the splash window can list.
class ServerListFuzzInput {
 public:
  static void Run(const uint8_t* data, size_t size);
};
