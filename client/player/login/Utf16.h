#pragma once
#include <string>
#include <string_view>

// Text as the original runtime counts it: UTF-16 code units. Bytes that are not valid UTF-8
// become one replacement character each, as that runtime's decoder does.
class Utf16 {
 public:
  static std::u16string FromUtf8(std::string_view text);
};
