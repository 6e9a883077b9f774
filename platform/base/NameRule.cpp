#include "base/NameRule.h"

#include "base/Limits.h"
#include "base/Utf16.h"

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool Within(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Shows nothing, or changes how the text around it shows.
bool Unprintable(char32_t c) {
  return c < 0x20 || Within(c, 0x7F, 0x9F) ||                        // controls
         c == 0x061C || c == 0x200E || c == 0x200F ||                // direction marks
         Within(c, 0x202A, 0x202E) || Within(c, 0x2066, 0x2069) ||   // direction embeddings
         c == 0x00AD || c == 0x180E || Within(c, 0x200B, 0x200D) ||  // soft hyphen, zero widths
         Within(c, 0x2028, 0x2029) || Within(c, 0x2060, 0x2065) ||   // separators, joiners
         Within(c, 0x206A, 0x206F) || c == 0xFEFF || Within(c, 0xFFF9, 0xFFFB) ||
         Within(c, 0xE0000, 0xE007F) ||                        // tags
         Within(c, 0xE000, 0xF8FF) || c >= 0xF0000 ||          // private use
         Within(c, 0xFDD0, 0xFDEF) || (c & 0xFFFE) == 0xFFFE;  // noncharacters
}

// Shows as empty room.
bool Space(char32_t c) {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || Within(c, 0x2000, 0x200A) || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0;  // the Hangul fillers
}

}  // namespace

NameRule::Result NameRule::Check(std::string_view name) {
  if (name.empty()) return Blank;
  if (Utf16::Units(name) > static_cast<size_t>(Limits::kNameChars)) return TooLong;
  bool shows = false;
  for (size_t at = 0; at < name.size();) {
    const Utf16::Character character = Utf16::Read(name, at);
    at += character.bytes;
    // A byte that starts no whole character reads as the replacement character, one byte long.
    if ((character.codePoint == kReplacement && character.bytes == 1) || Unprintable(character.codePoint))
      return BadCharacter;
    shows = shows || !Space(character.codePoint);
  }
  return shows ? Valid : Blank;
}

}  // namespace base
