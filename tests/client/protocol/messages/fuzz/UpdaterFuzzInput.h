#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz inputs for the updater's readers of what the update server sends.
class UpdaterFuzzInput {
 public:
  // The whole input is the start of a reply as received; the header parser must stay inside
  // it and report a header length that the input holds.
  static void RunReplyHeader(const uint8_t* data, size_t size);
  // The whole input is a fetched version file; what it yields goes through the version rules
  // the check applies to it.
  static void RunVersionFile(const uint8_t* data, size_t size);
};
