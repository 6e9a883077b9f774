#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Text lengths as the game has always counted them, on both sides of the wire: UTF-16 code
// units of a UTF-8 text. A byte that does not start a whole, shortest-form sequence of a scalar
// value stands alone for U+FFFD, one unit, so any bytes have a length; a character outside the
// basic plane takes two units. One unit is never more than three bytes of the text.
class Utf16 {
 public:
  static constexpr size_t kMaxBytesPerUnit = 3;

  // One character of the text as these counts read it: its scalar value (U+FFFD for a byte that
  // starts no whole, shortest-form sequence) and the bytes it takes (1 for such a byte).
  struct Character {
    char32_t codePoint;
    size_t bytes;
  };
  // The character that starts at byte `at` (below the text's size).
  static Character Read(std::string_view text, size_t at);

  static std::u16string FromUtf8(std::string_view text);
  static size_t Units(std::string_view text);
  // The bytes of the longest start of the text that takes at most the given units; it never
  // splits a character, so its decoding is the start of the whole text's.
  static size_t PrefixWithin(std::string_view text, size_t units);
  // That start itself: the text cut to the units.
  static std::string_view Within(std::string_view text, size_t units) {
    return text.substr(0, PrefixWithin(text, units));
  }
};

}  // namespace base
