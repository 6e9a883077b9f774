#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/LogText.h"
#include "core/TextConvert.h"

namespace {

TEST(TextFormatTest, CompositeFormatNeverRaises) {
  const std::array<std::string, 2> args{"a", "bc"};
  struct Case {
    std::string pattern;
    std::string expected;
  };
  for (const Case& c : {
           Case{"{0}-{1}-{0}", "a-bc-a"},
           Case{"{{0}} {1}", "{0} bc"},
           Case{"[{1,4}][{1,-4}]", "[  bc][bc  ]"},
           Case{"{0:D3}", "a"},
           Case{"{2} stays", "{2} stays"},
           Case{"open { and {x} and {0", "open { and {x} and {0"},
           Case{"close } alone", "close } alone"},
           Case{"{99999999999}", "{99999999999}"},
       }) {
    EXPECT_EQ(TextConvert::Format(c.pattern, args), c.expected) << c.pattern;
  }
}

// An alignment pads to a width in UTF-16 units, as the forms count lengths, not in bytes.
TEST(TextFormatTest, AlignmentCountsUtf16Units) {
  const std::array<std::string, 2> args{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"};  // three units, two
  EXPECT_EQ(TextConvert::Format("[{0,5}][{1,-4}]", args), "[  \xC3\xA9t\xC3\xA9][\xF0\x9F\x98\x80  ]");
}

// An outside text in a log line: what a terminal or a reader would take for something else (a
// line break, a cut or overlong sequence, a control character) is a code, and the rest, any
// script included, reads as it is.
TEST(LogTextTest, ControlsAndBytesThatStartNoCharacterAreCodes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           Case{"Local Player", "Local Player"},
           Case{"\xE4\xB8\xAD \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD",
                "\xE4\xB8\xAD \xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBD"},
           Case{std::string("a\0b", 3), "a\\x00b"},
           Case{"two\nlines\r\tx\x1B[2J\x7F", "two\\x0Alines\\x0D\\x09x\\x1B[2J\\x7F"},
           Case{"\xFF\xFE", "\\xFF\\xFE"},
           Case{"cut \xE4\xB8", "cut \\xE4\\xB8"},
           Case{"overlong \xC0\xAF, surrogate \xED\xA0\x80", "overlong \\xC0\\xAF, surrogate \\xED\\xA0\\x80"},
           Case{"next line \xC2\x85", "next line \\u0085"},
           Case{"a\\x00b", "a\\\\x00b"},
           Case{"", ""},
       }) {
    EXPECT_EQ(LogText::Escaped(c.text), c.shown) << c.shown;
  }
}

}  // namespace
