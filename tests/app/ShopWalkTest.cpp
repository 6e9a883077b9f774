#include <string>

#include "WalkTest.h"

namespace {

// The client run with --walk=shop against the run command's ready guest (level 16, a ranked
// score of 100), whose store kit approves and pays through that server, as the run command sets it.
class ShopWalkTest : public WalkTest {
 protected:
  ShopWalkTest() : WalkTest(RunCommandOptions(), "shop-walk-test") {}
};

TEST_F(ShopWalkTest, BuysBagSlotsAndCurrencyThenVisitsTheRankedShop) {
  std::string out;
  ASSERT_EQ(Walk("--walk=shop", out, 60), 0) << out;
  // Every window opens, and every pop-up closes, by the button a player presses. The guest's 500
  // diamonds pay one diamond draw beside the free one; the product tapped last gives 3280.
  EXPECT_TRUE(InOrder(out, {"main screen reached\n",
                            "  press: shop\n",
                            "window: Shop\n",
                            "  friendship draws: 11, diamond draws: 2, diamonds 500, bag 180\n",
                            "  press: AddBag\n",
                            "  pop-up: Your card bag is full. Expand it?\n",
                            "  press: yes\n",
                            "  pop-up: Purchase complete.\n",
                            "  press: OK\n",
                            "  press: recharge\n",
                            "window: Purchase\n",
                            "  pop-up: Thank you! Your diamonds have been added.\n",
                            "  press: OK\n",
                            "  diamonds 450 -> 3730\n",
                            "  press: back\n",
                            "window: Shop\n",
                            "  press: ranked\n",
                            "window: PVP\n",
                            "  press: ranked shop\n",
                            "window: PvPShop\n",
                            "  score 100\n",
                            "  press: row 1\n",
                            "  pop-up: You bought a training manual.\n",
                            "  press: OK\n",
                            "  score 0\n",
                            "  press: back\n",
                            "window: PVP\n",
                            "shop walk done\n",
                            "walk arrived at scene MainScene, window PVP;"}))
      << out;
  int bags = 0, rows = 0;
  for (const auto& r : server.Requests()) {
    bags += r.messageId == 20070 ? 1 : 0;
    rows += r.messageId == 20086 ? 1 : 0;
  }
  EXPECT_EQ(bags, 1);
  EXPECT_EQ(rows, 1);
}

}  // namespace
