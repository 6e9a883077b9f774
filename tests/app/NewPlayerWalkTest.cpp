#include <algorithm>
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

// The stored fight replays to its win and hands back to the login scene, where the card
// choice leads to the main screen; the stored fight asks the server for nothing.
TEST_F(NewPlayerWalkTest, TapsThroughTheStoryReplaysTheStoredFightAndChoosesACard) {
  std::string out;
  const int status = Walk("--walk=new-player", out, 60);
  EXPECT_EQ(status, 0) << out;
  ASSERT_TRUE(InOrder(out, {"scene: LoginScene\n",  "window: Splash\n",
                            "  press: login\n",     "window: Guide\n",
                            "  page: 0\n",          "  page: 1\n",
                            "  page: 2\n",          "  page: 3+5\n",
                            "  page: 4+5\n",        "  page: 5 (sliding away)\n",
                            "scene: BattleScene\n", "  stored fight: yes, chapter 1003, stage ",
                            "  phase: BattleRound", "  phase: ShowWin",
                            "  result: won\n",      "scene: LoginScene\n",
                            "window: CardChoose\n", "  press: confirm\n",
                            "scene: MainScene\n",   "main screen reached at tutorial step 101\n"}));
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("  request: "), std::string::npos) << out;
  // Every picture and stage row the walk meets exists: no error line.
  EXPECT_EQ(out.find("\nerror: "), std::string::npos) << out;
  // The login, then the card choice's user data; the stored fight neither asks for a fight nor
  // closes one.
  std::vector<int32_t> asked;
  for (const auto& r : server.Requests())
    if (r.messageId == 20002 || r.messageId == 20004 || r.messageId == 20015 || r.messageId == 20091)
      asked.push_back(r.messageId);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), 20002);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 20015), 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), 20091), 0);
  EXPECT_NE(std::count(asked.begin(), asked.end(), 20004), 0);
}

}  // namespace
