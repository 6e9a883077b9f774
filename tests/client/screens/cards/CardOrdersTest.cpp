/*
 * Checks how CardOrders sorts and filters cards, using small hand-made bags and comparing the ids
 * that come out. The CardOrdersTest cases run in a world with tiny Card and Evolve tables, because
 * training, material and evolution rules read them; the CollectionOrdersTest cases need no world.
 * A team is five slots of card ids, leader first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CardsTestTables.h"
#include "ClientWorld.h"
#include "screens/cards/CardOrders.h"

namespace {

using OrderCard = CardOrders::Card;
using CardPtr = CardOrders::CardPtr;
using CardList = CardOrders::CardList;
// Fills team slots that hold no card. The test cards have positive ids, so it matches none of
// them.
constexpr int64_t E = -1;

// The star is given apart from the template and nothing checks it against the Card table, so
// callers keep the two in step. Protection and training counts stay at their defaults until a test
// sets them.
CardPtr MakeCard(int64_t id, int32_t templateId, int32_t star, int32_t level) {
  auto card = std::make_shared<OrderCard>();
  card->cardGuid = id;
  card->templateID = templateId;
  card->star = star;
  card->level = level;
  return card;
}

// Keeps the list's order, so one comparison covers sequence, length and duplicates.
std::vector<int64_t> Ids(const CardList& cards) {
  std::vector<int64_t> ids;
  for (const auto& c : cards) ids.push_back(c->cardGuid);
  return ids;
}

// Templates: 100 (star 1, evolves to 101, max 10), 101 (final), 102 (star 2, HighStarDisplay 4),
// 103 (star 2, HighStarDisplay 3), 104 (star 3); ExpBase 20 for all; 1388 the experience card.
class CardOrdersTest : public ::testing::Test {
 protected:
  CardOrdersTest() {
    // Row 1388 has 100 where the others have 20, so an experience card of level 4 gives 4 × 100 =
    // 400.
    world.WriteTable("Card", CardLine(100, 1, 101, 10, 20, 0, 2) + CardLine(101, 2, -1, 20, 20, 0, 3) +
                                 CardLine(102, 2, -1, 20, 20, 0, 4) + CardLine(103, 2, -1, 20, 20, 0, 3) +
                                 CardLine(104, 3, -1, 20, 20, 0, 4) + CardLine(1388, 3, -1, 20, 100, 0, 4));
    // Star 1 evolves with two cards of template 100; ids below 1 need nothing.
    world.WriteBuiltInTable("Evolve", "1\t100\t100\t0\t-1\t0\n");
  }
  ClientWorld world;
};

TEST_F(CardOrdersTest, TargetsComeTeamFirstInSlotOrderThenByStarTemplateAndLevel) {
  // 1 is the weakest card and the leader; 5 is a chosen material.
  const CardList bag{MakeCard(1, 100, 1, 1), MakeCard(2, 104, 3, 5), MakeCard(3, 102, 2, 9), MakeCard(4, 102, 2, 3),
                     MakeCard(5, 103, 2, 1), MakeCard(6, 101, 2, 4), MakeCard(7, 104, 3, 7)};
  const CardOrders::Team team{6, 1, E, E, E};
  // 5 is left out as a chosen material. 6 and 1 follow their slots, though 1 is the weakest. 7
  // precedes 2 by level 7 over 5, and 3 precedes 4 by level 9 over 3.
  EXPECT_EQ(Ids(CardOrders::UpdateTargets(bag, team, {bag[4]})), (std::vector<int64_t>{6, 1, 7, 2, 3, 4}));
  // Team first, then the trainable cards, then the fully trained ones.
  bag[6]->strengthenAttackTimes = bag[6]->strengthenHpTimes = 99;
  bag[2]->strengthenAttackTimes = 99;  // one count short of fully trained
  EXPECT_EQ(Ids(CardOrders::StrengthenList(bag, team)), (std::vector<int64_t>{6, 1, 2, 3, 4, 5, 7}));
}

TEST_F(CardOrdersTest, MaterialsAreExpCardsFirstThenLowStarTemplateLevelAndId) {
  CardList bag{MakeCard(1, 104, 3, 1), MakeCard(2, 1388, 3, 1), MakeCard(3, 102, 2, 2), MakeCard(4, 102, 2, 2),
               MakeCard(5, 100, 1, 5), MakeCard(6, 1388, 3, 4), MakeCard(7, 103, 2, 1), MakeCard(8, 103, 2, 1)};
  bag[7]->isProtected = true;
  const CardOrders::Team team{1, E, E, E, E};
  const auto target = MakeCard(9, 101, 2, 1);
  // The target sits in the bag like the other cards, so its absence from the result shows that the
  // list itself removes it.
  bag.push_back(target);
  // 6 gives 400, 2 gives 100; 1 is in the team, 8 protected, 9 the target.
  EXPECT_EQ(Ids(CardOrders::MaterialList(bag, target.get(), team)), (std::vector<int64_t>{6, 2, 5, 3, 4, 7}));
}

TEST_F(CardOrdersTest, AutoFillTakesExpCardsAndCheapCommonCards) {
  const CardOrders::Team team{E, E, E, E, E};
  // Experience is ExpBase times level: 20 × 50 = 1000 is enough and 20 × 49 = 980 is not. Card 1
  // gives just 100 and has star 3 yet passes, so experience cards are exempt from both limits.
  const struct {
    const char* why;
    CardPtr card;
    bool takes;
  } cases[] = {
      {"experience card of star 3", MakeCard(1, 1388, 3, 1), true},
      {"1000 experience, star 2, quality 3", MakeCard(2, 103, 2, 50), true},
      {"980 experience", MakeCard(3, 103, 2, 49), false},
      {"star 3", MakeCard(4, 104, 3, 50), false},
      {"HighStarDisplay 4", MakeCard(5, 102, 2, 50), false},
  };
  for (const auto& c : cases) EXPECT_EQ(CardOrders::CanBeAutoFilled(*c.card, nullptr, team), c.takes) << c.why;
  const auto target = MakeCard(9, 101, 2, 1);
  EXPECT_FALSE(CardOrders::CanBeAutoFilled(*target, target.get(), team));
  const CardList bag{cases[0].card, cases[1].card, cases[2].card};
  // Card 1 is already chosen and card 3 falls short, which leaves 2.
  EXPECT_EQ(Ids(CardOrders::AutoFillCandidates(bag, target.get(), team, {cases[0].card})), std::vector<int64_t>{2});
}

TEST_F(CardOrdersTest, EvolutionNeedsItsOwnDistinctFreeMaterials) {
  const auto tested = MakeCard(1, 100, 1, 10);
  const auto a = MakeCard(2, 100, 1, 1);
  const auto b = MakeCard(3, 100, 1, 1);
  const CardOrders::Team none{E, E, E, E, E};
  const struct {
    const char* why;
    CardList bag;
    CardOrders::Team team;
    bool protectB;
    bool ready;
  } cases[] = {
      {"two free cards", {tested, a, b}, none, false, true},
      {"the tested card is no material", {tested, a}, none, false, false},
      {"a team card is no material", {tested, a, b}, {3, E, E, E, E}, false, false},
      {"a protected card is no material", {tested, a, b}, none, true, false},
  };
  for (const auto& c : cases) {
    // The cases share b, so its flag is set on each pass and does not carry over.
    b->isProtected = c.protectB;
    EXPECT_EQ(CardOrders::EvolutionMaterialsEnough(*tested, c.bag, c.team), c.ready) << c.why;
  }
  // The list below needs b as a free material again, or card 1 would not be ready.
  b->isProtected = false;
  // No Evolve row for star 2: never ready.
  EXPECT_FALSE(CardOrders::EvolutionMaterialsEnough(*MakeCard(4, 103, 2, 20), {tested, a, b}, none));
  // Ready cards first (team members among them, in growth order), final forms left out, then
  // the pending ones team first.
  const auto pending = MakeCard(5, 100, 1, 3);
  const auto final = MakeCard(6, 101, 2, 20);
  // Card 1 is at its top level 10 and can use 2 and 3. The others of template 100 would find two
  // free cards as well but are below level 10, so they are pending; 5 leads them as a team member.
  EXPECT_EQ(Ids(CardOrders::EvolutionList({a, pending, final, tested, b}, {5, E, E, E, E})),
            (std::vector<int64_t>{1, 5, 2, 3}));
}

// The collection's orders read no table.
CardPtr Owned(int64_t id, int32_t templateId, int32_t level, int32_t star, bool isProtected = false) {
  // Owned takes level before star, MakeCard star before level, so the two are swapped here.
  CardPtr card = MakeCard(id, templateId, star, level);
  card->isProtected = isProtected;
  return card;
}

TEST(CollectionOrdersTest, OwnedListPutsTheTeamFirstInSlotOrderThenStarLevelAndTemplate) {
  const CardList bag = {Owned(1, 1012, 10, 3), Owned(2, 1001, 5, 1),  Owned(3, 1009, 12, 4), Owned(4, 1008, 10, 3),
                        Owned(5, 2001, 1, 5),  Owned(6, 1009, 40, 4), Owned(7, 1003, 1, 1),  Owned(8, 1008, 10, 3)};
  // Leader 7, members 2 and 1; slot 3 names a card not owned.
  const CardOrders::Team team{7, 2, 1, 99, -1};
  // 99 is skipped without leaving a gap. After the team comes 5 with star 5, then 6 before 3 by
  // level 40 over 12, then 4 and 8, which share all three keys.
  EXPECT_EQ(Ids(CardOrders::OwnedList(bag, team)), (std::vector<int64_t>{7, 2, 1, 5, 6, 3, 4, 8}));
  // The bag itself keeps its order.
  EXPECT_EQ(Ids(bag), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(CollectionOrdersTest, SaleListLeavesOutTeamAndProtectedCardsAndSortsUpward) {
  const CardList bag = {Owned(9, 1009, 40, 4),      Owned(2, 1001, 5, 1), Owned(3, 1003, 7, 1), Owned(4, 1003, 2, 1),
                        Owned(5, 1004, 3, 3, true), Owned(6, 1003, 2, 1), Owned(7, 1391, 1, 6)};
  const CardOrders::Team team{2, -1, -1, -1, -1};
  // Star, then template, then level, then id.
  EXPECT_EQ(Ids(CardOrders::SaleList(bag, team)), (std::vector<int64_t>{4, 6, 3, 9, 7}));
}

TEST(CollectionOrdersTest, ComparesAreZeroOnlyForEqualKeys) {
  // The ids differ and the result is still 0: this compare ignores them, while SellCompare below
  // uses them to break the tie.
  EXPECT_EQ(CardOrders::OwnedCompare(*Owned(1, 1008, 10, 3), *Owned(2, 1008, 10, 3)), 0);
  // Negative means the first card goes earlier: star 4 wins over star 3 despite level 10 against
  // 50.
  EXPECT_LT(CardOrders::OwnedCompare(*Owned(1, 1008, 10, 4), *Owned(2, 1008, 50, 3)), 0);
  EXPECT_GT(CardOrders::SellCompare(*Owned(2, 1008, 10, 3), *Owned(1, 1008, 10, 3)), 0);
}

}  // namespace
