/*
 * Checks how a tab-separated text of id, name, address and state becomes a list of servers, and
 * which addresses are accepted. Rows runs ParseList and copies the results into plain rows that
 * compare by value. Unreadable lines are dropped with a warning, and servers with an unusable
 * address with an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test/World.h"
#include "player/login/ServerDetail.h"

namespace {

struct Row {
  int32_t id;
  std::string name, address;
  int32_t state;
  bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(std::string_view text) {
  std::vector<Row> out;
  for (const ServerDetail& s : ServerDetail::ParseList(text)) out.push_back({s.id, s.name, s.address, s.state});
  return out;
}

TEST(ServerListTest, WellFormedLinesKeepTheirOrderAndDuplicates) {
  eng::test::World world;
  // Also covers a blank line in the middle and a last line without a line end; neither loses or
  // adds a row.
  const std::vector<Row> expected = {
      {2, "East", "http://e:1/", 1}, {1, "West", "http://w:1/", 4}, {2, "East", "http://e:1/", 1}};
  EXPECT_EQ(Rows("2\tEast\thttp://e:1/\t1\n1\tWest\thttp://w:1/\t4\n\n2\tEast\thttp://e:1/\t1"), expected);
}

TEST(ServerListTest, LineEndsAndExtraFieldsDoNoHarm) {
  eng::test::World world;
  const std::vector<Row> expected = {{3, "A", "http://a/", 2}, {-1, "B", "http://b/", 0}};
  // Spaces around the numbers are ignored, and an id may be negative.
  EXPECT_EQ(Rows("3\tA\thttp://a/\t2\r\n -1 \tB\thttp://b/\t 0 \r\n"), expected);
  EXPECT_EQ(Rows("3\tA\thttp://a/\t2\tfifth\tsixth\n-1\tB\thttp://b/\t0"), expected);
}

TEST(ServerListTest, MalformedLinesAreSkippedWithAWarning) {
  eng::test::World world;
  // In order: empty id, id that is no number, three fields only, state that is no number, and a
  // state above the int32_t limit of 2147483647. Five warnings, and the good line after them still
  // counts.
  const std::string text =
      "\tNoId\thttp://x/\t1\n"
      "x1\tBadId\thttp://x/\t1\n"
      "5\tShort\thttp://x/\n"
      "6\tBadState\thttp://x/\tbusy\n"
      "7\tTooBig\thttp://x/\t99999999999\n"
      "8\tGood\thttp://g/\t3\n";
  const std::vector<Row> expected = {{8, "Good", "http://g/", 3}};
  EXPECT_EQ(Rows(text), expected);
  EXPECT_EQ(world.CountLog(eng::LogType::Warning, "is not a server"), 5u);
}

TEST(ServerListTest, ServersWithoutAUsableAddressAreLeftOutWithAnErrorLine) {
  eng::test::World world;
  world.ExpectLog(eng::LogType::Error, "line 2 (server \"Ftp\") has no usable address; it is left out");
  world.ExpectLog(eng::LogType::Error, "line 3 (server \"Cr\") has no usable address; it is left out");
  const std::vector<Row> expected = {{1, "Ok", "http://o:1/g", 1}};
  // The carriage return sits inside the third line's address, not at the line's end, so it is not
  // dropped as part of a line end and spoils the address.
  EXPECT_EQ(Rows("1\tOk\thttp://o:1/g\t1\n2\tFtp\tftp://x\t1\n3\tCr\thttp://h/\r\t1\n"), expected);
}

TEST(ServerListTest, ALeadingByteOrderMarkIsSkipped) {
  eng::test::World world;
  const std::vector<Row> expected = {{1, "Ok", "http://o:1/g", 1}};
  // The literal is split because a hex escape takes every hex digit that follows: "\xBF1" would be
  // read as one character.
  EXPECT_EQ(Rows("\xEF\xBB\xBF"
                 "1\tOk\thttp://o:1/g\t1\n"),
            expected);
}

TEST(ServerListTest, UsableAddressForms) {
  // Brackets keep the colons of an IPv6 host apart from the one before the port. A colon must be
  // followed by digits in port range, and an empty host, a user part, spaces and control
  // characters are refused.
  struct Case {
    const char* address;
    bool ok;
  } cases[] = {
      {"http://127.0.0.1:7001/game", true},
      {"https://example.org", true},
      {"http://[::1]:80/g", true},
      {"http://[::1]/g", true},
      {"", false},
      {"127.0.0.1:80", false},
      {"http://:80/", false},
      {"http://h:/", false},
      {"http://h:99999999/", false},
      {"http://h:8x/", false},
      {"http://a b/", false},
      {"http://user@evil:80/", false},
      {"http://h/\r", false},
      {"http://h/g a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerDetail::IsUsableAddress(c.address), c.ok) << c.address;
}

TEST(ServerListTest, EmptyTextGivesNoRows) {
  eng::test::World world;
  EXPECT_TRUE(Rows("").empty());
  EXPECT_TRUE(Rows("\n\n").empty());
}

}  // namespace
