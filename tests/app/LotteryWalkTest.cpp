#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=lottery against the local game server's ready guest.
class LotteryWalkTest : public WalkTest {
 protected:
  LotteryWalkTest() : WalkTest(Options(true), "lottery-walk-test") {}
};

// The ready guest's 500 diamonds pay one draw of 280; its lucky points stay at their cap of 100.
TEST_F(LotteryWalkTest, DrawsOnceForDiamondsAndWatchesTheReveal) {
  std::string out;
  ASSERT_EQ(Walk("--walk=lottery", out, 30), 0) << out;
  EXPECT_TRUE(
      InOrder(out, {"main screen reached\n", "  press: shop\n", "window: Shop\n", "  press: diamond draw\n",
                    "window: Lottery\n", "  one draw: 280, ten draws: 2500, affordable: 1, diamonds 500\n",
                    "  press: one draw\n", "window: LotteryAnimation\n", "  Lucky: 100\n", "  card: ", ", template ",
                    ", stars ", "  controls: BackButton OneButton TenButton LuckyButton\n", "lottery walk done\n"}));
  int draws = 0;
  for (const auto& r : server.Requests()) draws += r.messageId == 20072 ? 1 : 0;
  EXPECT_EQ(draws, 1);
}

// Without the top-up the second run finds what the first left, 220 diamonds: the walk stops on
// the lottery window at once, in the game's terms, not at its time limit.
class LotteryWalkWithoutTopUpTest : public WalkTest {
 protected:
  LotteryWalkWithoutTopUpTest() : WalkTest(WithoutTopUp(), "lottery-walk-no-top-up-test") {}
};

TEST_F(LotteryWalkWithoutTopUpTest, ASecondRunStopsAtOnceWithTooFewDiamonds) {
  std::string out;
  ASSERT_EQ(Walk("--walk=lottery", out, 30), 0) << out;
  EXPECT_EQ(Walk("--walk=lottery", out, 30), 3) << out;
  EXPECT_TRUE(InOrder(out, {"window: Lottery\n", "  one draw: 280, ten draws: 2500, affordable: 0, diamonds 220\n",
                            "walk failed: no diamonds for a draw: the player model holds 220, one draw costs 280\n",
                            "walk stopped at scene MainScene, window Lottery;"}));
  EXPECT_EQ(out.find("  press: one draw\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("in time"), std::string::npos) << out;
}

}  // namespace
