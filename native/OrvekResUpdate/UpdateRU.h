#pragma once
#include <string>

namespace orvek {

// The content of one version file: {"v": version text, "url": resource server base address}.
struct UpdateRU {
  std::string version;
  std::string url;
};

}  // namespace orvek
