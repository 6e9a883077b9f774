/*
 * Hands each libFuzzer input unchanged to the table-reader check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/TableFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TableFuzzInput::Run(data, size);
  return 0;
}
