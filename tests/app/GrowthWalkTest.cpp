#include <string>
#include <vector>

#include "GameTables.h"
#include "WalkTest.h"
#include "protocol/messages/Messages.h"

namespace {

using ID = kelgame::message::MessageID;

using QvGame::Table::Tab_Card;
using CardFigure = int32_t (Tab_Card::*)() const;
constexpr CardFigure kAttackBase = &Tab_Card::get_AttackBase;
constexpr CardFigure kAttackGrow = &Tab_Card::get_AttackGrow;
constexpr CardFigure kHpBase = &Tab_Card::get_HpBase;
constexpr CardFigure kHpGrow = &Tab_Card::get_HpGrow;

// The client run with --walk=growth against the local game server's ready guest (50000 money,
// ten of each training item).
class GrowthWalkTest : public WalkTest {
 protected:
  GrowthWalkTest() : WalkTest(Options(true), "growth-walk-test"), tables(Options(true).tablesDir) {}

  const Tab_Card& Card(int32_t templateId) const { return *tables.Card().Find(templateId); }
  std::string Stat(int32_t templateId, int32_t level, CardFigure base, CardFigure grow) const {
    const Tab_Card& card = Card(templateId);
    return std::to_string((card.*base)() + (level - card.get_LevelBase()) * (card.*grow)());
  }
  std::string ItemValue(int32_t id) const { return std::to_string(tables.Item().Find(id)->get_Value()); }

  const GameTables tables;
};

// The strengthen list's first card outside the team is the ready bag's six-star 1391 (Jade
// General) at level 15: one attack and one HP training at 6000 each, the next at 12000, each
// adding its item's Value. The evolution list's only ready card is 1001 (Iron Recruit) at its
// MaxLevel 20, with the Evolve row's 1388, 1389, 1390, 1388, 1389 outside the team; it becomes
// its NextCard 1002 (Iron Captain) at LevelBase for star x 10000 money.
TEST_F(GrowthWalkTest, TrainsACardTwiceAndEvolvesOneWithTheTablesFigures) {
  std::string out;
  ASSERT_EQ(Walk("--walk=growth", out, 60), 0) << out;
  ASSERT_EQ(Card(1001).get_NextCard(), 1002);
  ASSERT_EQ(Card(1001).get_MaxLevel(), 20);
  const std::string evolvedLevelBase = std::to_string(Card(1002).get_LevelBase());
  const std::string evolvedLevel = evolvedLevelBase + "/" + std::to_string(Card(1002).get_MaxLevel());
  const std::string evolvedHp = Stat(1002, Card(1002).get_LevelBase(), kHpBase, kHpGrow);
  const std::string evolvedAttack = Stat(1002, Card(1002).get_LevelBase(), kAttackBase, kAttackGrow);
  const std::string cost = std::to_string(Card(1001).get_Star() * 10000);
  EXPECT_TRUE(InOrder(
      out,
      {"main screen reached\n",
       "  press: strengthen\n",
       "window: CardStrengthen\n",
       "  press: card area\n",
       "window: CultivateSelect\n",
       "  target: Jade General (guid ",
       ", level 15)\n",
       "  press: card (Jade General)\n",
       "window: CardStrengthen\n",
       "  attack training: cost 6000, stock x10, trained 0 times, attack " + Stat(1391, 15, kAttackBase, kAttackGrow) +
           " +0\n",
       "  press: train attack\n",
       "  attack trained: Jade General (guid ",
       "; before: trained 0 times, attack +0, cost 6000, stock x10, money 50000; after: trained 1 times, attack +" +
           ItemValue(10000) + ", cost 12000, stock x9, money 44000\n",
       "  HP training: cost 6000, stock x10, trained 0 times, HP " + Stat(1391, 15, kHpBase, kHpGrow) + " +0\n",
       "  press: train HP\n",
       "; after: trained 1 times, HP +" + ItemValue(10001) + ", cost 12000, stock x9, money 38000\n",
       "  press: back\n",
       "window: Main\n",
       "  press: evolution\n",
       "window: Evolution\n",
       "  press: card area\n",
       "window: CultivateSelect\n",
       "  target: Iron Recruit (guid ",
       ", level 20), Ready\n",
       "  press: card (Iron Recruit)\n",
       "window: Evolution\n",
       "  material: Training Dummy (guid ",
       "  material: Bronze Dummy (guid ",
       "  material: Silver Dummy (guid ",
       ", 1 owned\n",
       "  material: Training Dummy (guid ",
       ", 2 owned\n",
       "  material: Bronze Dummy (guid ",
       ", 2 owned\n",
       "  evolution: level 20/20, hp " + Stat(1001, 20, kHpBase, kHpGrow) + ", attack " +
           Stat(1001, 20, kAttackBase, kAttackGrow) + ", skill ",
       " to Iron Captain, level " + evolvedLevel + ", hp " + evolvedHp + ", attack " + evolvedAttack + ", skill ",
       "; cost " + cost + ", money 38000\n",
       "  press: evolve\n",
       "  evolved: Iron Recruit (guid ",
       ", level 20) to Iron Captain (guid ",
       ", level " + evolvedLevelBase + "); shown: level " + evolvedLevel + ", hp " + evolvedHp + ", attack " +
           evolvedAttack + ", skill ",
       "; money 38000 to 28000\n",
       "growth walk done\n",
       "walk arrived at scene MainScene, window Evolution;"}));
  int trainings = 0, evolutions = 0;
  for (const auto& r : server.Requests()) {
    trainings += r.messageId == static_cast<int32_t>(ID::CSCardStrengthen);
    evolutions += r.messageId == static_cast<int32_t>(ID::CSCardEvolve);
  }
  EXPECT_EQ(trainings, 2);
  EXPECT_EQ(evolutions, 1);
}

// Without the top-up the ready guest holds no training item (only the top-up gives them): the
// walk stops at once on the strengthen window and names the item, not at its time limit.
class GrowthWalkWithoutTopUpTest : public WalkTest {
 protected:
  GrowthWalkWithoutTopUpTest() : WalkTest(WithoutTopUp(), "growth-walk-no-top-up-test") {}
};

TEST_F(GrowthWalkWithoutTopUpTest, StopsAtOnceWithTheMissingItem) {
  std::string out;
  EXPECT_EQ(Walk("--walk=growth", out, 60), 3) << out;
  EXPECT_TRUE(InOrder(out, {"window: CardStrengthen\n", "  attack training: cost 6000, stock x0, trained 0 times, ",
                            "walk failed: no attack training item (item 10000) left\n",
                            "walk stopped at scene MainScene, window CardStrengthen;"}));
  EXPECT_EQ(out.find("  press: train attack\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("in time"), std::string::npos) << out;
}

}  // namespace
