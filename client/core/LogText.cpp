/*
 * Walks a text character by character and writes to a new string, replacing whatever could break
 * or blur a log line with a visible code. The reader gives both the character and its byte length,
 * and that length moves the walk on.
 */
#include "core/LogText.h"

#include <cstdint>

#include "base/Utf16.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Writes the highest digit first: 0x85 with 4 digits starts at shift 12 and gives 0085.
void AppendCode(std::string& out, std::string_view prefix, uint32_t value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string LogText::Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto c = base::Utf16::Read(text, at);
    const auto byte = static_cast<uint8_t>(text[at]);
    // A byte that starts no whole character reads as U+FFFD of one byte; the character itself takes three.
    if ((c.codePoint == U'\uFFFD' && c.bytes == 1) || c.codePoint < 0x20 || c.codePoint == 0x7F) {
      AppendCode(out, "\\x", byte, 2);
    } else if (c.codePoint >= 0x80 && c.codePoint <= 0x9F) {
      AppendCode(out, "\\u", static_cast<uint32_t>(c.codePoint), 4);
    } else if (c.codePoint == '\\') {
      out += "\\\\";
    } else {
      out.append(text.substr(at, c.bytes));
    }
    at += c.bytes;
  }
  return out;
}
