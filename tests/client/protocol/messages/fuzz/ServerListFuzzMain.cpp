/*
 * Hands each libFuzzer input unchanged to the server-list check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/ServerListFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ServerListFuzzInput::Run(data, size);
  return 0;
}
