/*
 * Runs a table of names through NameRule::Check and compares each verdict with the expected one.
 * The length rows are built from the limit itself, so they move with it, and Times supplies the
 * repeated characters of several bytes. The last row settles precedence: a control among spaces
 * gives BadCharacter, not Blank.
 */
#include "base/NameRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Limits.h"

namespace {

using base::NameRule;

// U+202E and U+2067 in UTF-8, spelt by their bytes: a literal holding one would turn the text
// around it.
const std::string kRightToLeftOverride{'\xE2', '\x80', '\xAE'};
const std::string kRightToLeftIsolate{'\xE2', '\x81', '\xA7'};

// Repeats a whole UTF-8 sequence, which the count-and-char constructor of std::string cannot do; a
// count of zero or less gives an empty text.
std::string Times(const std::string& piece, int32_t count) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The edges of the rule: the length in UTF-16 units, a name that shows nothing, and each kind
// of character that hides itself or turns the text around it, beside printable neighbours.
TEST(NameRuleTest, ANameIsPrintableNotBlankWithinItsBoundAndWithoutDirectionControls) {
  struct Case {
    const char* what;
    std::string name;
    NameRule::Result result;
  };
  // An ideograph takes three bytes but one unit, so bound of them still fit. An emoji takes two
  // units, so bound / 2 of them fill an even bound and the added x goes one past it. With an odd
  // bound of 7, three emoji and the x would make 7 units and fit, so that row relies on an even
  // bound.
  const int32_t bound = base::Limits::kNameChars;
  for (const Case& c : std::vector<Case>{
           {"letters", "Ada", NameRule::Valid},
           {"words with spaces between", "Wandering Monk", NameRule::Valid},
           {"accented letters and ideographs", "Zoë \u5929\u4E0B", NameRule::Valid},
           {"at the bound", std::string(bound, 'x'), NameRule::Valid},
           {"ideographs at the bound", Times("\u5929", bound), NameRule::Valid},
           {"one past the bound", std::string(bound + 1, 'x'), NameRule::TooLong},
           {"emoji one unit past the bound", Times("\U0001F600", bound / 2) + "x", NameRule::TooLong},
           {"empty", "", NameRule::Blank},
           {"a space", " ", NameRule::Blank},
           {"no-break and ideographic spaces", "\u00A0\u3000\u2003", NameRule::Blank},
           {"a Hangul filler", "\u3164", NameRule::Blank},
           {"a line break", "A\nda", NameRule::BadCharacter},
           {"delete", "Ada\x7F", NameRule::BadCharacter},
           {"a C1 control", "Ada\u0085", NameRule::BadCharacter},
           {"a right-to-left override", "Ada" + kRightToLeftOverride, NameRule::BadCharacter},
           {"a right-to-left mark", "Ada\u200F", NameRule::BadCharacter},
           {"the Arabic letter mark", "Ada\u061C", NameRule::BadCharacter},
           {"a first-strong isolate", "\u2068Ada\u2069", NameRule::BadCharacter},
           {"a right-to-left isolate", "Ada" + kRightToLeftIsolate, NameRule::BadCharacter},
           {"a zero-width space", "A\u200Bda", NameRule::BadCharacter},
           {"the byte-order mark", "\uFEFFAda", NameRule::BadCharacter},
           {"a soft hyphen", "A\u00ADda", NameRule::BadCharacter},
           {"a line separator", "A\u2028da", NameRule::BadCharacter},
           {"a tag character", "Ada\U000E0041", NameRule::BadCharacter},
           {"a private-use character", "Ada\uE000", NameRule::BadCharacter},
           {"a noncharacter", "Ada\uFFFF", NameRule::BadCharacter},
           {"a byte that is not UTF-8", "Ada\xFF", NameRule::BadCharacter},
           {"an encoded surrogate", "Ada\xED\xA0\x80", NameRule::BadCharacter},
           {"spaces around a control", " \x01 ", NameRule::BadCharacter},
       }) {
    // The label goes into the failure message because many of these names would print as nothing
    // or disturb the output.
    EXPECT_EQ(NameRule::Check(c.name), c.result) << c.what;
  }
}

}  // namespace
