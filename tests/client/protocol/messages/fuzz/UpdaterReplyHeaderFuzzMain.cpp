/*
 * Hands each libFuzzer input unchanged to the reply-header check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/UpdaterFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UpdaterFuzzInput::RunReplyHeader(data, size);
  return 0;
}
