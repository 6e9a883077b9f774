#pragma once

#include <cstddef>
#include <cstdint>

// One fuzz input for the whole reply path: four bytes pick the reply id (little-endian), the
// rest is the body. It is queued as the transport queues a reply and dispatched by the tick
// through the real receiver into a fresh player model.
class ReplyFuzzInput {
 public:
  static void Run(const uint8_t* data, size_t size);
};
