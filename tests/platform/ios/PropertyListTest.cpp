/*
 * Pins down the part of the property list format that the parser accepts: one dictionary of
 * strings and integers, read into a map by key. Input outside that gives no dictionary at all
 * instead of a partly filled one.
 */
#include <gtest/gtest.h>

#include "ios/PropertyList.h"

namespace {

using ios::PropertyList;

TEST(PropertyListTest, ReadsADictionaryOfStringsAndIntegers) {
  const auto dict = PropertyList::Parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//x//DTD PLIST 1.0//EN" "x.dtd">
<plist version="1.0">
<dict>
  <!-- the channel -->
  <key>clientChannel</key><string>A&amp;B &lt;1&gt;</string>
  <key>loadingTimeOut</key><integer>-12</integer>
  <key>empty</key><string/>
</dict>
</plist>)");
  ASSERT_TRUE(dict);
  EXPECT_EQ(PropertyList::Text(dict->at("clientChannel")), "A&B <1>");
  // An integer is stored as a number, and Text turns it back into decimal digits.
  EXPECT_EQ(std::get<long long>(dict->at("loadingTimeOut")), -12);
  EXPECT_EQ(PropertyList::Text(dict->at("loadingTimeOut")), "-12");
  EXPECT_EQ(PropertyList::Text(dict->at("empty")), "");
  // An empty dictionary is a valid result, distinct from a failed parse.
  EXPECT_TRUE(PropertyList::Parse("<plist><dict/></plist>")->empty());
}

// Most entries break a single rule, such as a value type other than string or integer, digits
// followed by a letter, an unknown entity, or text after the closing tag.
TEST(PropertyListTest, AnythingElseMakesTheWholeFileUnreadable) {
  for (const char* bad : {
           "",
           "<plist><array/></plist>",
           "<plist><dict><key>a</key><true/></dict></plist>",
           "<plist><dict><key>a</key><integer>1x</integer></dict></plist>",
           "<plist><dict><key>a</key><integer></integer></dict></plist>",
           "<plist><dict><key>a</key><string>b</dict></plist>",
           "<plist><dict><key>a</key><dict/></dict></plist>",
           "<plist><dict><key>a</key><string>&bogus;</string></dict></plist>",
           "<plist><dict><key>a</key><string>b</string></dict>",
           "<plist><dict></dict></plist>trailing",
       })
    EXPECT_FALSE(PropertyList::Parse(bad)) << bad;
  EXPECT_FALSE(PropertyList::ReadFile("/nonexistent/ALSystemConfig.plist"));
}

}  // namespace
