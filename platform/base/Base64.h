#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The one Base64 of the tree (RFC 4648, standard alphabet, with padding), for the client and the
// native services alike.
class Base64 {
 public:
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

  static std::string Encode(std::string_view bytes);
  // Strict: padded to a multiple of four, the alphabet only, '=' only at the end; nothing on any
  // other text.
  static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace base
