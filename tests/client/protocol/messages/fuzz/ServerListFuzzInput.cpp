#include "fuzz/ServerListFuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Debug.h"
#include "player/login/ServerDetail.h"

void ServerListFuzzInput::Run(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const ServerDetail& row : ServerDetail::ParseList(text)) {
    // A field never reaches across a tab or a line.
    if (row.name.find_first_of("\t\n") != std::string::npos || row.address.find_first_of("\t\n") != std::string::npos) {
      std::fprintf(stderr, "a server row holds a field separator\n");
      std::abort();
    }
    // A listed server is one the game can post to: none falls back on the built-in address.
    if (!ServerDetail::IsUsableAddress(row.address)) {
      std::fprintf(stderr, "a server row has no usable address\n");
      std::abort();
    }
  }
  eng::Debug::Clear();
}
