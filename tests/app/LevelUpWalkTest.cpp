#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

constexpr int32_t kIronRecruitMaxLevel = 20;

// The client run with --walk=levelup against the local game server's ready guest.
class LevelUpWalkTest : public WalkTest {
 protected:
  LevelUpWalkTest() : WalkTest(Options(true), "levelup-walk-test") {}

  int Feeds() const {
    int feeds = 0;
    for (const auto& r : server.Requests()) feeds += r.messageId == 20026 ? 1 : 0;
    return feeds;
  }
};

// The leader (1001 at level 1) fed the first two cards of the material list, the experience
// cards 1388 and 1389 at level 1: 200 experience take it to level 5, for 100 money a material,
// which the bar's money shows gone. Card levels stay from run
// to run, so a leader fed to its MaxLevel is passed over for the next card the picker lists.
TEST_F(LevelUpWalkTest, FeedsTheFirstCardBelowItsMaxLevelAndReportsItsLevels) {
  std::string out;
  EXPECT_EQ(Walk("--walk=levelup", out, 30), 0) << out;
  EXPECT_TRUE(InOrder(out, {"main screen reached\n",
                            "  press: level-up\n",
                            "window: Update\n",
                            "  press: card slot\n",
                            "window: CultivateSelect\n",
                            "  target: Iron Recruit (guid ",
                            ", level 1), max level 20\n",
                            "  press: card\n",
                            "window: Update\n",
                            "  press: material slot\n",
                            "window: CultivateSelect\n",
                            "  press: material\n",
                            "  press: material\n",
                            "  press: confirm\n",
                            "window: Update\n",
                            "  feed: cost 200, experience 200 (200/3800 to the max level), level 1 to 5; money 50000\n",
                            "  press: feed\n",
                            "  result: Iron Recruit (guid ",
                            "), level 1 to 5; money 50000 -> 49800\n",
                            "level-up done\n"}));
  EXPECT_EQ(Feeds(), 1);

  // The ready guest is the server's first account.
  const int64_t guestId = ServerOptions().firstGuestId;
  auto guest = server.GetPlayer(guestId);
  ASSERT_TRUE(guest);
  Player::Card* leader = guest->FindCard(guest->team.front());
  ASSERT_TRUE(leader);
  leader->level = kIronRecruitMaxLevel;
  leader->exp = 0;
  server.PutPlayer(*guest);
  EXPECT_EQ(Walk("--walk=levelup", out, 30), 0) << out;
  EXPECT_EQ(out.find("  target: Iron Recruit"), std::string::npos) << out;
  EXPECT_TRUE(InOrder(out, {"window: CultivateSelect\n", "  target: Iron Captain (guid ", ", level 1), max level 30\n",
                            "  press: card\n", "  press: feed\n", "  result: Iron Captain (guid ", "), level 1 to ",
                            "level-up done\n"}));
  EXPECT_EQ(Feeds(), 2);
  const auto after = server.GetPlayer(guestId);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->FindCard(guest->team.front())->level, kIronRecruitMaxLevel);
}

}  // namespace
