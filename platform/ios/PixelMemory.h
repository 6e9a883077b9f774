#pragma once
#include <cstddef>
#include <cstdint>

namespace ios {

// The heap that capture buffers come from (malloc and free), with a count of the buffers not
// yet freed, and a test's way to make a chosen allocation fail. An engine reset clears the
// failure plan (not the count).
class PixelMemory {
 public:
  // Null when the allocation fails (planned, or a size of 0).
  static uint8_t* Allocate(size_t size);
  // Null is ignored.
  static void Free(uint8_t* buffer);
  static size_t Outstanding();
  // The allocation after `skip` more successful ones fails, once.
  static void FailAfter(int skip);
};

}  // namespace ios
