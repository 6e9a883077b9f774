#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=levelup against the local game server's ready guest.
class LevelUpWalkTest : public WalkTest {
 protected:
  LevelUpWalkTest() : WalkTest(Options(true), "levelup-walk-test") {}
};

// The leader (1001 at level 1) fed the first two cards of the material list, the experience
// cards 1388 and 1389 at level 1: 200 experience take it to level 5.
TEST_F(LevelUpWalkTest, FeedsTheLeaderTwoCardsAndReportsItsLevel) {
  std::string out;
  EXPECT_EQ(Walk("--walk=levelup", out, 30), 0) << out;
  EXPECT_TRUE(
      InOrder(out, {"main screen reached\n", "  press: level-up\n", "window: Update\n", "  press: card slot\n",
                    "window: CultivateSelect\n", "  press: card\n", "window: Update\n", "  press: material slot\n",
                    "window: CultivateSelect\n", "  press: material\n", "  press: material\n", "  press: confirm\n",
                    "window: Update\n", "  press: feed\n", "  result: ", ", level 1 to 5\n", "level-up done\n"}));
  int feeds = 0;
  for (const auto& r : server.Requests()) feeds += r.messageId == 20026 ? 1 : 0;
  EXPECT_EQ(feeds, 1);
}

}  // namespace
