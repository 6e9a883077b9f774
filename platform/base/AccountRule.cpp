/*
 * Checks account names and passwords and wraps them for the login. Both checks convert to UTF-16
 * first and test length before characters, so a short text with a bad character answers TooShort.
 */
#include "base/AccountRule.h"

#include "base/Base64.h"
#include "base/Limits.h"
#include "base/Utf16.h"

namespace base {

AccountRule::Result AccountRule::CheckUserName(std::string_view text) {
  if (text.empty()) return Empty;
  const std::u16string units = Utf16::FromUtf8(text);
  // Only the last "@" starts the domain; an earlier one stays in the checked part and is refused
  // there as a bad character.
  const size_t at = units.rfind(u'@');
  const size_t length = at == std::u16string::npos ? units.size() : at;
  if (length < static_cast<size_t>(Limits::kUserNameMinChars)) return TooShort;
  if (length > static_cast<size_t>(Limits::kUserNameMaxChars) ||
      units.size() > static_cast<size_t>(Limits::kFullUserNameChars))
    return TooLong;
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = units[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
    if (!ok) return BadCharacter;
  }
  return Valid;
}

AccountRule::Result AccountRule::CheckPassword(std::string_view text) {
  if (text.empty()) return Empty;
  const std::u16string units = Utf16::FromUtf8(text);
  if (units.size() < static_cast<size_t>(Limits::kPasswordMinChars)) return TooShort;
  if (units.size() > static_cast<size_t>(Limits::kPasswordMaxChars)) return TooLong;
  for (const char16_t c : units) {
    if (c == u' ' || c == u',' || c == u'\'' || c == u'"' || c > 128) return BadCharacter;
  }
  return Valid;
}

// The inner call runs first: "a" becomes "YQ==", and that becomes "WVE9PQ==".
std::string AccountRule::Encode(std::string_view text) { return Base64::Encode(Base64::Encode(text)); }

std::optional<std::string> AccountRule::Decode(std::string_view encoded) {
  const auto once = Base64::Decode(encoded);
  // The outer layer must decode before there is an inner text to try.
  if (!once) return std::nullopt;
  return Base64::Decode(*once);
}

}  // namespace base
