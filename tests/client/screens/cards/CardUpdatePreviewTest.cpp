/*
 * Checks the figures previewed for feeding material cards to a target card, with no screen or
 * server involved. Each test makes a ClientWorld first for the tables, builds cards with Make,
 * passes target and materials to CardUpdatePreview::Of and compares the result with numbers worked
 * out by hand. The last test overwrites the experience table to reach a level that needs nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ClientWorld.h"
#include "screens/cards/CardUpdatePreview.h"

namespace {

using Card = CardUpdatePreview::Card;
using Materials = CardUpdatePreview::Materials;

// Sample tables: 1001 (MaxLevel 20, ExpBase 20, HpGrow 15, AttackGrow 5, skill rule 1), 1008 and
// 1012 (rule 1; at star 3 a material adds 15 + 5 to the base 10), 1004 (rule 2), 1388 (ExpBase
// 100); level 5 needs 100 (TotalExp 300).
std::shared_ptr<Card> Make(int32_t templateId, int32_t level, int32_t star = 1) {
  auto card = std::make_shared<Card>();
  // The id follows from template and level, as 100103 for 1001 at level 3, so two cards alike in
  // both share an id.
  card->cardGuid = templateId * 100 + level;
  card->templateID = templateId;
  card->level = level;
  card->star = star;
  card->skillLevel = 1;
  return card;
}

TEST(CardUpdatePreviewTest, TheLevelWalkStopsAtABoundaryShortOfItOrAtMaxLevel) {
  ClientWorld world;
  // A material gives its level times ExpBase: 1001 at level 3 gives 3 x 20 = 60. In the fourth
  // case 7 x 20 = 140; levels 2 and 3 take 100 of it and the remaining 40 fill half of the 80 that
  // level 4 needs.
  const struct {
    const char* why;
    int32_t level;
    int32_t cur;
    Materials materials;
    int32_t reached;
    int32_t curAfter;
    float bar;
  } cases[] = {
      {"40 + 60 of 100: the next level, empty bar", 5, 40, {Make(1001, 3)}, 6, 0, 0.0f},
      {"39 + 60 of 100: the same level at 99/100", 5, 39, {Make(1001, 3)}, 5, 99, 0.99f},
      {"a gap in the slots is skipped", 5, 39, {nullptr, nullptr, Make(1001, 3)}, 5, 99, 0.99f},
      {"two levels and half the third", 2, 0, {Make(1001, 7)}, 4, 40, 0.5f},
      {"experience past MaxLevel is dropped", 19, 0, {Make(1388, 20)}, 20, 0, 0.0f},
  };
  for (const auto& c : cases) {
    auto target = Make(1001, c.level);
    target->curLevExp = c.cur;
    const auto r = CardUpdatePreview::Of(*target, c.materials);
    ASSERT_TRUE(r.rowsPresent) << c.why;
    EXPECT_EQ(r.level, c.reached) << c.why;
    EXPECT_EQ(r.cur, c.curAfter) << c.why;
    EXPECT_NEAR(r.bar, c.bar, 1e-6f) << c.why;
    // Gains count levels reached, not experience: from level 2 to 4 that is 30 HP and 10 attack,
    // and 0 when the level stays.
    EXPECT_EQ(r.hpGain, 15 * (c.reached - c.level)) << c.why;
    EXPECT_EQ(r.attackGain, 5 * (c.reached - c.level)) << c.why;
  }
}

TEST(CardUpdatePreviewTest, CostChanceAndTheMissingExperience) {
  ClientWorld world;
  auto target = Make(1001, 10);
  target->curLevExp = 50;
  // These 3 attack trainings add nothing to the cost below, because neither material has attack
  // training of its own.
  target->strengthenAttackTimes = 3;
  target->strengthenHpTimes = 2;
  auto hpOnly = Make(1008, 2, 3);
  hpOnly->strengthenHpTimes = 4;
  const auto r = CardUpdatePreview::Of(*target, {hpOnly, Make(1004, 1)});
  // Level 10: 1000 + 10000 x (4 + 2) for the HP-trained one, 1000 for the untrained one.
  EXPECT_EQ(r.cost, 1000 + 60000 + 1000);
  EXPECT_EQ(r.provided, 40 + 20);
  // have = TotalExp(10) 1100 - CardExp(10) 200 + 50; missing = (4200 - 400) - 950.
  EXPECT_EQ(r.missing, 3800 - 950);
  // 1008 shares 1001's rule: 30; 1004 does not count.
  EXPECT_EQ(CardUpdatePreview::ChanceText(r.chance), "30%");
  EXPECT_EQ(CardUpdatePreview::ChanceText(CardUpdatePreview::Of(*target, {Make(1004, 1)}).chance), "0%");
  // Two matching materials at 30% combine as 1 - 0.7 x 0.7 = 0.51, not as a sum of 60%.
  EXPECT_EQ(CardUpdatePreview::ChanceText(CardUpdatePreview::Of(*target, {Make(1008, 1, 3), Make(1012, 2, 3)}).chance),
            "51%");
}

TEST(CardUpdatePreviewTest, AtMaxLevelCostAndChanceStandAndNothingRises) {
  ClientWorld world;
  const auto target = Make(1001, 20);
  const auto r = CardUpdatePreview::Of(*target, {Make(1008, 1, 3)});
  ASSERT_TRUE(r.rowsPresent);
  EXPECT_TRUE(r.atMaxLevel);
  EXPECT_FALSE(r.levelRise());
  // The base cost per material grows with the target's level: 1000 at level 10, 2000 at level 20.
  EXPECT_EQ(r.cost, 2000);
  EXPECT_EQ(CardUpdatePreview::ChanceText(r.chance), "30%");
  EXPECT_EQ(CardUpdatePreview::CurrentBar(*target), 0.0f);
}

TEST(CardUpdatePreviewTest, MissingRowsHideThePreviewAndAnEmptyLevelEndsTheWalk) {
  ClientWorld world;
  // The first target has no row for its template, the second none for its level; either gap is
  // enough to hide the preview.
  EXPECT_FALSE(CardUpdatePreview::Of(*Make(4242, 5), {Make(1001, 3)}).rowsPresent);
  EXPECT_FALSE(CardUpdatePreview::Of(*Make(1001, 61), {Make(1001, 3)}).rowsPresent);
  // Level 6 needs 0: its bar counts as full and the walk ends there.
  world.WriteBuiltInTable("Cardexperience", "5\t100\t300\n6\t0\t300\n7\t140\t440\n20\t400\t4200\n");
  const auto target = Make(1001, 5);
  const auto r = CardUpdatePreview::Of(*target, {Make(1388, 20)});
  // The material gives 20 x 100 = 2000. Level 5 takes 100, then the walk stops at 6 with 1900
  // unused, although MaxLevel is 20.
  EXPECT_EQ(r.level, 6);
  EXPECT_EQ(r.bar, 1.0f);
  // With nothing needed, current over needed would be 0 / 0, so the bar is fixed at full; a level
  // without a row gets the same answer.
  EXPECT_EQ(CardUpdatePreview::BarOf(6, 0), 1.0f);
  EXPECT_EQ(CardUpdatePreview::BarOf(8, 0), 1.0f);  // no row
}

}  // namespace
