#pragma once
#include <string_view>

namespace ios {

// The system log that native code writes its debug lines to; here it is the engine log.
class SystemLog {
 public:
  static void Write(std::string_view line);
};

}  // namespace ios
