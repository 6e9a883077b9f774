#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The one rule for a maker account's user name and password, for every account form of the
// client and for the local game server when it registers or binds, so that whatever one accepts
// the others accept: a name or password taken by one and refused by another locks its account
// out. Lengths count UTF-16 units (base::Utf16), bounds from base::Limits.
class AccountRule {
 public:
  // A check's result; the codes the forms' checks have always answered.
  enum Result : int32_t { Valid = 0, Empty = 1, TooShort = 2, TooLong = 3, BadCharacter = 4 };

  // The user name as it is sent (a full name, with the account system's "@" domain): the part
  // before its last "@" has kUserNameMinChars to kUserNameMaxChars lower-case letters, digits
  // and "_"; the whole name has at most kFullUserNameChars. The domain itself is not examined.
  static Result CheckUserName(std::string_view text);
  // kPasswordMinChars to kPasswordMaxChars, without a space, a comma, an apostrophe, a double
  // quote or any character above U+0080 (bytes that are not UTF-8 among them).
  static Result CheckPassword(std::string_view text);

  // The login encoding names and passwords travel in: the UTF-8 bytes in standard Base64, that
  // text in Base64 again. Decode answers nothing for a text that is not such an encoding.
  static std::string Encode(std::string_view text);
  static std::optional<std::string> Decode(std::string_view encoded);
};

}  // namespace base
