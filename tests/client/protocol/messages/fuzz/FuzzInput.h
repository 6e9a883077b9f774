#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "protocol/messages/PacketDistributed.h"

// One fuzz input: the first byte picks a message class (the real ids, then the fixtures), the
// rest is the body. A body that parses must encode, and its encoding must read back to the same
// encoding; anything else aborts.
class FuzzInput {
 public:
  static void Run(const uint8_t* data, size_t size);

  // The class the selector byte picks.
  static std::unique_ptr<PacketDistributed> Pick(uint8_t selector);
};
