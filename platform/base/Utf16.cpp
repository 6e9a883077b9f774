/*
 * Decodes UTF-8 one character at a time and counts or converts it as UTF-16. Conversion, counting
 * and cutting all step through Read, so they agree on malformed bytes too. Each step takes at
 * least one byte, so the loops end.
 */
#include "base/Utf16.h"

#include <cstdint>

namespace base {

namespace {

size_t UnitsOf(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }

}  // namespace

// A byte that does not start a whole, shortest-form sequence of a scalar value decodes alone to
// U+FFFD, so a cut sequence, an overlong form or a lone continuation byte each take one unit per
// byte.
Utf16::Character Utf16::Read(std::string_view text, size_t at) {
  constexpr Character kReplaced{U'\uFFFD', 1};
  const auto b0 = static_cast<uint8_t>(text[at]);
  if (b0 < 0x80) return {b0, 1};
  size_t extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    // min is the smallest value that needs this length; C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return kReplaced;
  }
  // at + extra is the index of the last byte needed, so it must lie inside the text.
  if (at + extra >= text.size()) return kReplaced;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<uint8_t>(text[at + k]);
    if ((b & 0xC0) != 0x80) return kReplaced;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplaced;
  return {cp, extra + 1};
}

std::u16string Utf16::FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Character d = Read(text, at);
    if (UnitsOf(d.codePoint) == 2) {
      // U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
      const char32_t offset = d.codePoint - 0x10000;
      out += static_cast<char16_t>(0xD800 + (offset >> 10));
      out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
    } else {
      out += static_cast<char16_t>(d.codePoint);
    }
    at += d.bytes;
  }
  return out;
}

size_t Utf16::Units(std::string_view text) {
  size_t units = 0;
  for (size_t at = 0; at < text.size();) {
    const Character d = Read(text, at);
    units += UnitsOf(d.codePoint);
    at += d.bytes;
  }
  return units;
}

size_t Utf16::PrefixWithin(std::string_view text, size_t units) {
  size_t at = 0;
  for (size_t used = 0; at < text.size();) {
    const Character d = Read(text, at);
    used += UnitsOf(d.codePoint);
    // Stops before at moves, so a character needing two units is left out whole when one remains.
    if (used > units) break;
    at += d.bytes;
  }
  return at;
}

}  // namespace base
