/*
 * Checks the text rules of mails without a scene or a server: how a time in milliseconds becomes a
 * date, how a content is shortened for the list, and which characters a mail may hold. Lengths are
 * counted in UTF-16 units while the strings are UTF-8, so many cases sit right at a limit or split
 * a character.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/TextConvert.h"
#include "screens/world/MailTexts.h"
#include "screens/world/SendMailController.h"

namespace {

// The process is moved to another time zone to show that the date does not depend on it. Time 0
// gives 08:00:00; 16 hours more reach midnight of the next day, with the 999 ms dropped; -1 ms
// rounds down to 07:59:59 and not towards zero.
TEST(MailTextsTest, TheDateIsUtcPlusEightWhateverTheZone) {
  const char* before = std::getenv("TZ");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string kept = before ? before : "";
  setenv("TZ", "America/Los_Angeles", 1);
  tzset();
  EXPECT_EQ(MailTexts::DateText(0), "1970-01-01 08:00:00");
  EXPECT_EQ(MailTexts::DateText(16 * 3600 * 1000LL + 999), "1970-01-02 00:00:00");
  EXPECT_EQ(MailTexts::DateText(-1), "1970-01-01 07:59:59");
  // A variable that was unset is unset again and not left empty; tzset then makes the C library
  // take up the change.
  if (before)
    setenv("TZ", kept.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(MailTextsTest, ContentsAreCutAtEightOrFourteenUnitsWithoutSplittingACharacter) {
  const std::string suffix(MailTexts::kCutSuffix);
  const std::string pair = "\U0001F600";  // two UTF-16 units
  struct Case {
    std::string content;
    int32_t type;
    std::string shown;
  };
  // Types 1 and 2 are cut after 8 units, type 3 after 14. Seven digits and a pair make 9 units; a
  // cut at 8 would halve the pair, so only 7 are kept. Six digits and a pair make exactly 8 and
  // stay whole.
  const Case cases[] = {
      {"12345678", 1, "12345678"},
      {"123456789", 1, "12345678" + suffix},
      {"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07", 1, "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07"},
      {"\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07\u4e08", 1,
       "\u4e00\u4e01\u4e02\u4e03\u4e04\u4e05\u4e06\u4e07" + suffix},
      {"1234567" + pair, 1, "1234567" + suffix},  // the pair would straddle the cut
      {"123456" + pair, 1, "123456" + pair},
      {"12345678901234", 3, "12345678901234"},
      {"123456789012345", 3, "12345678901234" + suffix},
      {"123456789", 2, "12345678" + suffix},
      {"", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MailTexts::ContentText(c.content, c.type), c.shown) << c.content;
}

TEST(MailTextsTest, MalformedContentIsCutByTheComposersDecodingAndNeverPastTheLimit) {
  const std::string suffix(MailTexts::kCutSuffix);
  struct Case {
    const char* why;
    std::string content;
    // The kept start; the suffix follows.
    std::string kept;
  };
  // Each byte of a malformed sequence decodes to one replacement character, one unit.
  const Case cases[] = {
      {"lone continuation bytes", std::string(9, '\x80'), std::string(8, '\x80')},
      {"overlong forms", "\xC0\x80\xC0\x80\xC0\x80\xC0\x80\xC0\x80", "\xC0\x80\xC0\x80\xC0\x80\xC0\x80"},
      {"cut three-byte sequences", "\xE4\xB8\xE4\xB8\xE4\xB8\xE4\xB8\xE4\xB8", "\xE4\xB8\xE4\xB8\xE4\xB8\xE4\xB8"},
      {"four-byte leads before ASCII",
       "\xF0"
       "abc\xF0"
       "abc\xF0"
       "abc",
       "\xF0"
       "abc\xF0"
       "abc"},
      {"a surrogate encoded in UTF-8", "1234567\xED\xA0\x80", "1234567\xED"},
      {"a cut sequence after a whole pair", "123456\U0001F600\xF0\x9F", "123456\U0001F600"},
  };
  for (const Case& c : cases) {
    const std::string shown = MailTexts::ContentText(c.content, 1);
    EXPECT_EQ(shown, c.kept + suffix) << c.why;
    // With the suffix taken off, the kept part must have at most 8 units and decode to the very
    // start of the whole content's decoding, so the cut does not change how the bytes before it
    // are read.
    const std::u16string kept = TextConvert::Utf16FromUtf8(shown.substr(0, shown.size() - suffix.size()));
    EXPECT_LE(kept.size(), 8u) << c.why;
    EXPECT_EQ(TextConvert::Utf16FromUtf8(c.content).substr(0, kept.size()), kept) << c.why;
  }
}

TEST(MailTextsTest, MailCharactersAreIdeographsAsciiOrTheAllowedSymbols) {
  struct Case {
    std::string text;
    int32_t result;
  };
  // The ideographs run from U+4E00 to U+9FBF, and the code points just outside, U+4DFF and U+9FC0,
  // are refused. An empty text passes here; the composer turns it down with a message of its own.
  const Case cases[] = {
      {"hello, 1\t2", SendMailController::kAllowed},  {"\u4e00\u9fbf", SendMailController::kAllowed},
      {"\u9fc0", SendMailController::kForbidden},     {"\u4dff", SendMailController::kForbidden},
      {"\uff21", SendMailController::kForbidden},     {"\u3002\uff1f\u3000", SendMailController::kAllowed},
      {"\U0001F600", SendMailController::kForbidden}, {"", SendMailController::kAllowed},
  };
  for (const Case& c : cases) EXPECT_EQ(SendMailController::CompName(c.text), c.result) << c.text;
  EXPECT_EQ(MailTexts::Utf16Length(SendMailController::AllowedMailSymbols), 35);
}

}  // namespace
