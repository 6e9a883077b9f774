#include "base/Utf16.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lengths on both sides of the wire count what the decoder makes, so the count, the cut and
// the decoding must agree on every kind of text, broken bytes included.
TEST(Utf16Test, CountCutAndDecodingAgree) {
  struct Case {
    const char* label;
    std::string text;
    size_t units;
  };
  const Case cases[] = {
      {"plain", "abc", 3},
      {"two-byte", "\xC3\xA9t\xC3\xA9", 3},
      {"three-byte", "\xE5\x90\x8D\xE5\x89\x8D", 2},
      {"outside the basic plane",
       "a\xF0\x9F\x98\x80"
       "b",
       4},
      {"lone continuation bytes",
       "\x80\x80"
       "a",
       3},
      {"cut sequence at the end", "a\xE5\x90", 3},
      {"overlong form", "\xC0\xAF", 2},
      {"surrogate written in UTF-8", "\xED\xA0\x80", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(base::Utf16::Units(c.text), c.units);
    EXPECT_EQ(base::Utf16::FromUtf8(c.text).size(), c.units);
    for (size_t limit = 0; limit <= c.units + 1; ++limit) {
      const std::string_view start = base::Utf16::Within(c.text, limit);
      const std::u16string decoded = base::Utf16::FromUtf8(start);
      EXPECT_LE(decoded.size(), limit);
      EXPECT_LE(start.size(), limit * base::Utf16::kMaxBytesPerUnit);
      EXPECT_EQ(base::Utf16::FromUtf8(c.text).substr(0, decoded.size()), decoded);
    }
    EXPECT_EQ(base::Utf16::Within(c.text, c.units), c.text);
  }
}

// A character of two units is kept whole or left out, never halved.
TEST(Utf16Test, ACutNeverHalvesACharacter) {
  const std::string text = "a\xF0\x9F\x98\x80";
  EXPECT_EQ(base::Utf16::Within(text, 2), "a");
  EXPECT_EQ(base::Utf16::Within(text, 3), text);
}

}  // namespace
