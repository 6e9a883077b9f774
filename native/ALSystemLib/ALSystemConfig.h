#pragma once
#include <optional>

#include "ios/PropertyList.h"

// The platform library's configuration file, "ALSystemConfig.plist" in the application
// bundle, read afresh on every call.
class ALSystemConfig {
 public:
  static constexpr const char* kFileName = "ALSystemConfig.plist";

  // None when the bundle has no such file or it cannot be read.
  static std::optional<ios::PropertyList::Dictionary> Read();
};
