#include <gtest/gtest.h>

#include <array>
#include <string>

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

}  // namespace
