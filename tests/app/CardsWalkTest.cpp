#include <string>
#include <vector>

#include "WalkTest.h"

namespace {

// The client run with --walk=cards against the local game server's ready guest.
class CardsWalkTest : public WalkTest {
 protected:
  CardsWalkTest() : WalkTest(Options(true), "cards-walk-test") {}
};

TEST_F(CardsWalkTest, GoesThroughTheListADetailASaleAndTheHandbook) {
  std::string out;
  ASSERT_EQ(Walk("--walk=cards", out, 30), 0) << out;
  EXPECT_TRUE(
      InOrder(out, {"main screen reached",  "window: Hero",           "  card: ",        "pop-up: card detail: ",
                    "  press: protect",     "  protected: ",          " (guid ",         ", marker shown",
                    "window: CardSell",     "  marked: 2, price ",    "  sold: money ",  ", marked 0",
                    "window: Hero (again)", "  press: protect",       "  unprotected: ", ", marker hidden",
                    "window: HeroInfo",     "window: HeroInfoDetail", "  template: ",    "card walk done"}));
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
}

}  // namespace
