/*
 * Checks the version rules as plain functions on text, with no server or files. The full version
 * text decides whether there is anything to update, and its shortened form names the resource
 * folders that an update steps through one by one.
 */
#include <gtest/gtest.h>

#include "OrvekResUpdate/UpdateModule.h"

namespace {

using orvek::UpdateModule;

// The check's result for a server and a device version text, from the comparison rules alone.
int CheckResult(const std::string& server, const std::string& device) {
  // The application comparison comes first, and 1, 3, 5 or a negative result is final. Otherwise
  // the resource numbers decide: 1.2.3.9.a against 1.2.3.7.a agrees in 1.2 and ends as 2.
  int r = UpdateModule::cmpAppVersion(server, device);
  if (r == 1 || r == 3 || r == 5 || r < 0) return r;
  return UpdateModule::cmpResourceDocServer(server, device);
}

TEST(VersionRules, CompareServerAndDevice) {
  struct Case {
    const char* server;
    const char* device;
    int result;
  };
  // The server's suffix selects the code: a gives 1 or 2, l gives 3 or 4, n gives 5 or 6, the odd
  // one for a newer application. A different suffix alone is no update, and an unknown or missing
  // one gives -3.
  const Case cases[] = {
      {"1.2.3.9.a", "1.2.3.7.a", 2},  {"1.2.4.0.n", "1.2.3.99.l", 6}, {"1.2.3.8.l", "1.2.3.7.a", 4},
      {"1.3.0.0.n", "1.2.9.9.a", 5},  {"1.3.0.0.a", "1.2.3.7.a", 1},  {"2.0.0.0.l", "1.9.9.9.a", 3},
      {"1.1.9.9.a", "1.2.0.0.a", -3}, {"1.2.3.5.a", "1.2.3.7.a", -3}, {"1.2.3.9.x", "1.2.3.7.a", -3},
      {"1.2.3.7.a", "1.2.3.7.a", 0},  {"1.2.3.7.n", "1.2.3.7.a", 0},  {"1.2.3.9", "1.2.3.7.a", -3},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckResult(c.server, c.device), c.result) << c.server << " vs " << c.device;
}

TEST(VersionRules, ResourceDocumentNames) {
  EXPECT_EQ(UpdateModule::trunc_version("1.2.3.7.a"), "3.7.a");
  EXPECT_EQ(UpdateModule::trunc_version(""), "");
  EXPECT_EQ(UpdateModule::get_app_version("1.2.3.9.a"), "1.2.");
  struct Case {
    std::string doc;
    int result;
    std::string after;
  };
  // self_add changes its argument in place. After 99 the second number returns to 0 and the first
  // goes up, and a refused text stays as it was.
  const Case cases[] = {
      {"3.7.a", 0, "3.8.a"}, {"3.99.a", 0, "4.0.a"}, {"3.99.l", 0, "4.0.l"},
      {"", -1, ""},          {"x.y", -3, "x.y"},     {"100.100.a", -2, "100.100.a"},
  };
  for (Case c : cases) {
    std::string doc = c.doc;
    EXPECT_EQ(UpdateModule::self_add(doc), c.result) << c.doc;
    EXPECT_EQ(doc, c.after) << c.doc;
  }
  // Only the third and fourth numbers count, the third first: 2.99 is below 3.0, and the leading
  // 9.9 changes nothing.
  EXPECT_EQ(UpdateModule::cmp_v("1.2.3.8.a", "9.9.3.7.n"), 1);
  EXPECT_EQ(UpdateModule::cmp_v("1.2.3.7.a", "1.2.3.7.n"), 0);
  EXPECT_EQ(UpdateModule::cmp_v("1.2.2.99.a", "1.2.3.0.a"), -1);
}

// The suffix names server folders and cache files, so a text that could reach outside them is
// no version.
TEST(VersionRules, AVersionTextIsFourNumbersAndASuffix) {
  const std::pair<const char*, bool> cases[] = {
      {"1.2.3.7.a", true},
      {"1.2.3.99.l", true},
      {"0.0.0.0.n", true},
      {"1.2.3.7.ab", true},
      {"1.2.3.7", false},
      {"1.2.3.7.", false},
      {"1.2.3.a", false},
      {"1.2.3.-7.a", false},
      {"1.2.3.7.a.b", false},
      {"", false},
      {"1.2.3.7.9", false},
      {"1.2.3.7.a/..", false},
      {"1.2.3.7.a b", false},
      {"1.2.x3.7.a", false},
      {"1.2.3.1234567890.a", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(UpdateModule::verify_version(text), valid) << text;
}

}  // namespace
