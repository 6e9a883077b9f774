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
  // Each window opens by the button a player presses: the team tab's cards, the list's sell and
  // back, the bottom bar's more and the menu's handbook.
  // The counts are the screens' own: the bag's 25 cards of its 125 slots (the team and the ready
  // bag's 20) on two pages of 20 rows; 19 for sale (neither the team nor the card protected).
  EXPECT_TRUE(InOrder(out, {"main screen reached\n",
                            "  press: cards\n",
                            "window: Hero\n",
                            "  bag: 25/125 cards; page 1/2, 20 rows\n",
                            "  card: ",
                            "pop-up: card detail: ",
                            "  press: protect\n",
                            "  protected: ",
                            " (guid ",
                            ", marker shown\n",
                            "  press: sell\n",
                            "window: CardSell\n",
                            "  for sale: page 1/1, 19 rows\n",
                            "  marked: 2, price ",
                            "  sold: money ",
                            "; for sale: page 1/1, 17 rows; marked 0\n",
                            "window: Hero\n",
                            "  bag: 23/125 cards; page 1/2, 20 rows\n",
                            "  press: protect\n",
                            "  unprotected: ",
                            ", marker hidden\n",
                            "  press: back\n",
                            "window: Main\n",
                            "  press: more\n",
                            "window: Help\n",
                            "  press: handbook\n",
                            "window: HeroInfo\n",
                            "window: HeroInfoDetail\n",
                            "  template: ",
                            "card walk done\n"}))
      << out;
  EXPECT_EQ(out.find("walk failed"), std::string::npos) << out;
}

}  // namespace
