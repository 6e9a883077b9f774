/*
 * Checks how requests travel from WebMediator's static calls to the iOS web view. Loading and
 * showing wait for the next world step, which hands over the last wish of the frame, while margins
 * set the view's frame during the call. Messages come the other way: a queued script result is
 * polled and parsed into a path and a map of values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/roots/WebMediator.h"
#include "engine/test/World.h"
#include "ios/EngineView.h"
#include "ios/URLCache.h"
#include "ios/WebView.h"

namespace {

using Message = WebMediator::WebMediatorMessage;

class WebMediatorHandOverTest : public ::testing::Test {
 protected:
  WebMediatorHandOverTest() { WebMediator::Install(); }
  static ios::WebView& View() { return *ios::EngineView::Main().subviews().at(0); }
  eng::test::World world;
};

TEST_F(WebMediatorHandOverTest, TwoLoadsInAFrameLoadTheSecondAndShowThenHideHandsNothingOver) {
  View().hidden = false;  // a hand-over of "hidden" would show
  WebMediator::LoadUrl("http://127.0.0.1:1/first");
  WebMediator::LoadUrl("http://127.0.0.1:1/second");
  WebMediator::Show();
  WebMediator::Hide();
  EXPECT_FALSE(WebMediator::IsVisible());
  world.Step();
  EXPECT_EQ(View().loads(), std::vector<std::string>{"http://127.0.0.1:1/second"});
  EXPECT_FALSE(View().hidden);

  WebMediator::Show();
  EXPECT_TRUE(WebMediator::IsVisible());
  EXPECT_FALSE(View().hidden);
  // Hidden by hand after Show, so that only the hand-over in the next step can bring the view
  // back.
  View().hidden = true;
  world.Step();
  EXPECT_FALSE(View().hidden);
}

TEST_F(WebMediatorHandOverTest, MarginsGiveTheFrameAtOnce) {
  struct Case {
    double scale;
    int left, top, right, bottom;
    ios::Rect frame;
  };
  // Margins are pixels and the frame is in points on a 480 by 320 screen. At scale 2 a margin of
  // 20 becomes x = 10, and the width is 480 - 10 - 10 = 460.
  const Case cases[] = {
      {2, 20, 40, 20, 40, {10, 20, 460, 280}},
      {1, 20, 40, 20, 40, {20, 40, 440, 240}},
      {2, 0, 66, 0, 0, {0, 33, 480, 287}},
  };
  for (const Case& c : cases) {
    ios::EngineView::Main().contentScaleFactor = c.scale;
    WebMediator::SetMargin(c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(View().frame, c.frame) << c.scale << " " << c.top;
  }
}

TEST_F(WebMediatorHandOverTest, TheCacheSwitchGoesWithEachLoad) {
  WebMediator::SetClearCache();
  WebMediator::LoadUrl("http://127.0.0.1:1/a");
  world.Step();
  WebMediator::SetCache();
  WebMediator::LoadUrl("http://127.0.0.1:1/b");
  world.Step();
  // Only the load of /a clears the cache: SetCache switches that off before /b, so two loads leave
  // one clear.
  EXPECT_EQ(ios::URLCache::clearCount(), 1);
  EXPECT_EQ(View().loads().size(), 2u);
  WebMediator::MakeTransparentWebViewBackground();
  EXPECT_FALSE(View().opaque);
}

TEST_F(WebMediatorHandOverTest, APolledMessageGivesItsPathAndValues) {
  EXPECT_FALSE(WebMediator::PollMessage());
  View().QueueScriptResult("p?a=1&b=x%20y");
  const auto message = WebMediator::PollMessage();
  ASSERT_TRUE(message);
  EXPECT_EQ(message->path, "p");
  EXPECT_EQ(message->args, (std::map<std::string, std::string>{{"a", "1"}, {"b", "x y"}}));
}

TEST(WebMediatorMessageTest, PiecesWithoutEqualsAreSkippedAndBadEscapesStay) {
  struct Case {
    const char* text;
    const char* path;
    std::map<std::string, std::string> args;
  };
  // A value ends at a second equals sign and the query at a second question mark, so a=1=2 and
  // a=1?b=2 both give 1. A repeated key keeps its last value, and a plus sign stays a plus.
  const Case cases[] = {
      {"p", "p", {}},
      {"p?", "p", {}},
      {"p?flag&a=1", "p", {{"a", "1"}}},
      {"p?a=1=2", "p", {{"a", "1"}}},
      {"p?a=%zz&b=%4&c=%E4%BD%A0", "p", {{"a", "%zz"}, {"b", "%4"}, {"c", "\xE4\xBD\xA0"}}},
      {"p?a=1?b=2", "p", {{"a", "1"}}},
      {"p?a=1&a=2", "p", {{"a", "2"}}},
      {"?a=+", "", {{"a", "+"}}},
  };
  for (const Case& c : cases) {
    const Message m = Message::Parse(c.text);
    EXPECT_EQ(m.path, c.path) << c.text;
    EXPECT_EQ(m.args, c.args) << c.text;
  }
}

}  // namespace
