#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=new-player against a local game server that makes each new guest
// a brand-new account, with a fresh data folder.
class NewPlayerWalkTest : public WalkTest {
 protected:
  NewPlayerWalkTest() : WalkTest(Options(false), "new-player-walk-test") {}
};

// The stored fight holds no rounds yet, so the walk stops there and says so.
TEST_F(NewPlayerWalkTest, TapsThroughTheStoryAndStopsAtTheStoredFight) {
  std::string out;
  const int status = Walk("--walk=new-player", out, 10);
  EXPECT_EQ(status, 3) << out;
  ASSERT_TRUE(
      InOrder(out, {"scene: LoginScene\n", "window: Splash\n", "  press: login\n", "window: Guide\n", "  page: 0\n",
                    "  page: 1\n", "  page: 2\n", "  page: 3+5\n", "  page: 4+5\n", "  page: 5 (sliding away)\n",
                    "scene: BattleScene\n", "  stored fight: yes, chapter 1003, stage ",
                    "walk failed: the main screen was not reached in time (at scene BattleScene)\n"}));
  bool loggedIn = false;
  for (const auto& r : server.Requests()) {
    loggedIn |= r.messageId == 20002;
    EXPECT_NE(r.messageId, 20004) << "no user data before the story";
  }
  EXPECT_TRUE(loggedIn);
}

}  // namespace
