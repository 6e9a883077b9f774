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
  EXPECT_TRUE(InOrder(out, {"main screen reached\n", "  press: shop\n", "window: Shop\n", "  press: diamond draw\n",
                            "window: Lottery\n", "  one draw: 280, ten draws: 2500, affordable: 1, diamonds 500\n",
                            "  press: one draw\n", "window: LotteryAnimation\n", "  diamonds 220, lucky points 100\n",
                            "  card: ", ", template ", ", stars ",
                            "  controls: BackButton OneButton TenButton LuckyButton\n", "lottery walk done\n"}));
  int draws = 0;
  for (const auto& r : server.Requests()) draws += r.messageId == 20072 ? 1 : 0;
  EXPECT_EQ(draws, 1);
}

}  // namespace
