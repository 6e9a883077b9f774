#pragma once
#include <cstddef>
#include <string_view>

// Text handed across the plug-ins' C functions: a malloc'd, NUL-terminated copy of the UTF-8
// bytes, which the caller frees with free().
class NativeText {
 public:
  // Null only when memory runs out.
  static char* Copy(std::string_view text);
};
