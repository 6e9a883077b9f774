/*
 * Hands each libFuzzer input unchanged to the reply-path check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/ReplyFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReplyFuzzInput::Run(data, size);
  return 0;
}
