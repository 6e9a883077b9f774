#pragma once
#include <string>
#include <string_view>

namespace eng {

// The one Base64 encoder of the tree (RFC 4648, standard alphabet, with padding).
class Base64 {
 public:
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

  static std::string Encode(std::string_view bytes);
};

}  // namespace eng
