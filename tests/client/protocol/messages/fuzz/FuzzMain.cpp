/*
 * Passes each input from libFuzzer to the round-trip check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput::Run(data, size);
  return 0;
}
