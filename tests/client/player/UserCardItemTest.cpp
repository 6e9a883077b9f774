#include <climits>

#include "PlayerTestFixture.h"
#include "player/UserCardItem.h"

namespace {

using Games::LogicObject::UserCardItem;

class UserCardItemTest : public PlayerTestFixture {};

UserCardItem MakeCard(int32_t templateId, int32_t level, int32_t attTimes = 0, int32_t hpTimes = 0) {
  UserCardItem card;
  card.templateID = templateId;
  card.level = level;
  card.strengthenAttackTimes = attTimes;
  card.strengthenHpTimes = hpTimes;
  return card;
}

TEST_F(UserCardItemTest, EmptyConstructorMarksAnAbsentCard) {
  const UserCardItem card;
  EXPECT_EQ(card.cardGuid, -1);
  EXPECT_EQ(card.templateID, -1);
  EXPECT_EQ(card.fightIndex, -1);
  EXPECT_EQ(card.memberID, -1);
  EXPECT_EQ(
      card.level + card.star + card.skillLevel + card.strengthenAttackTimes + card.strengthenHpTimes + card.curLevExp,
      0);
  EXPECT_FALSE(card.isProtected);
}

struct StatCase {
  int32_t templateId, level, attTimes, hpTimes;
  int32_t hpBase, hpAdd, hp, attackBase, attackAdd, attack, sale, exp;
};

// Fixture rows: 1001 HpBase 500 HpGrow 20 AttackBase 300 AttackGrow 10 LevelBase 1 SellBase 50
// ExpBase 40; 1003 LevelBase 5; Item 10000 Value 12, 10001 Value 15.
TEST_F(UserCardItemTest, StatsFollowTheCardRowAndTrainingItems) {
  const StatCase cases[] = {
      {1001, 5, 0, 3, 580, 45, 625, 340, 0, 340, 250, 200},
      {1001, 1, 2, 0, 500, 0, 500, 300, 24, 324, 50, 40},
      // Below LevelBase nothing clamps.
      {1003, 2, 1, 1, 880, 15, 895, 610, 12, 622, 160, 110},
      // No Card row: every row-based value is 0, the training bonus still counts.
      {4242, 9, 1, 1, 0, 15, 15, 0, 12, 12, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "template " << c.templateId << " level " << c.level);
    const UserCardItem card = MakeCard(c.templateId, c.level, c.attTimes, c.hpTimes);
    EXPECT_EQ(card.GetHpBase(), c.hpBase);
    EXPECT_EQ(card.GetHpAdd(), c.hpAdd);
    EXPECT_EQ(card.GetHp(), c.hp);
    EXPECT_EQ(card.GetAttackBase(), c.attackBase);
    EXPECT_EQ(card.GetAttackAdd(), c.attackAdd);
    EXPECT_EQ(card.GetAttack(), c.attack);
    EXPECT_EQ(card.GetMoneyValue(), c.sale);
    EXPECT_EQ(card.GetProvidedExp(), c.exp);
  }
}

// A level no reply can carry (the reader holds a card's level to its range) still gives no
// wrapped value: the formulas stop at the ends of 32 bits.
TEST_F(UserCardItemTest, ArithmeticStopsAtTheEndsOfThirtyTwoBits) {
  const UserCardItem high = MakeCard(1001, INT_MAX, INT_MAX, INT_MAX);
  for (const int32_t value :
       {high.GetHpBase(), high.GetHp(), high.GetAttack(), high.GetMoneyValue(), high.GetProvidedExp(),
        high.GetStrengthAttackCostMoney(), high.GetUpdateCostByOneMaterial(high)})
    EXPECT_EQ(value, INT_MAX);
  // Below: each step stops at the lowest end, so the sum stays below 0 instead of wrapping above.
  const UserCardItem low = MakeCard(1001, INT_MIN);
  EXPECT_LT(low.GetHpBase(), 0);
  EXPECT_LT(low.GetMoneyValue(), 0);
}

struct CostCase {
  int32_t targetLevel, targetAtt, targetHp, materialAtt, materialHp, cost;
};

TEST_F(UserCardItemTest, LevelUpCostAddsOnlyTheTrainingKindsTheMaterialCarries) {
  const CostCase cases[] = {
      {10, 2, 3, 1, 0, 31000},  // attack only: adds the target's attack trainings
      {10, 2, 3, 1, 1, 71000},  // both kinds: all four counts
      {10, 2, 3, 0, 4, 71000},  // hit points only: 4 + 3
      {10, 9, 9, 0, 0, 1000},   // untrained material: the base only
      {0, 5, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const UserCardItem target = MakeCard(1001, c.targetLevel, c.targetAtt, c.targetHp);
    const UserCardItem material = MakeCard(1002, 3, c.materialAtt, c.materialHp);
    EXPECT_EQ(target.GetUpdateCostByOneMaterial(material), c.cost)
        << "material " << c.materialAtt << "/" << c.materialHp;
  }
}

TEST_F(UserCardItemTest, CostOverMaterialsSkipsEmptyEntries) {
  const UserCardItem target = MakeCard(1001, 10, 2, 3);
  auto plain = std::make_shared<UserCardItem>(MakeCard(1002, 3));
  auto trained = std::make_shared<UserCardItem>(MakeCard(1002, 3, 1, 0));
  const std::array<std::shared_ptr<UserCardItem>, 6> slots = {plain, nullptr, trained};
  EXPECT_EQ(target.GetUpDateCostMoney(slots), 1000 + 31000);
  const std::vector<std::shared_ptr<UserCardItem>> list = {plain, nullptr, trained};
  EXPECT_EQ(target.GetUpDateCostMoney(list), 32000);
  EXPECT_EQ(target.GetUpDateCostMoney(std::vector<std::shared_ptr<UserCardItem>>{}), 0);
}

TEST_F(UserCardItemTest, TrainingCostsAndLimits) {
  UserCardItem card = MakeCard(1001, 30, 99, 98);
  EXPECT_EQ(card.GetStrengthAttackCostMoney(), 100 * 6000);
  EXPECT_EQ(card.GetStrengthHpCostMoney(), 99 * 6000);
  EXPECT_FALSE(card.IsStrengthMax());
  card.strengthenHpTimes = 99;
  EXPECT_TRUE(card.IsStrengthMax());
  EXPECT_TRUE(card.IsFullLevel());
  card.level = 29;
  EXPECT_FALSE(card.IsFullLevel());
  EXPECT_FALSE(MakeCard(4242, 99).IsFullLevel());
}

TEST_F(UserCardItemTest, Classifications) {
  for (const int32_t id : {1388, 1389, 1390}) EXPECT_TRUE(MakeCard(id, 1).IsKindOfExpCard()) << id;
  for (const int32_t id : {1387, 1391}) EXPECT_FALSE(MakeCard(id, 1).IsKindOfExpCard()) << id;

  EXPECT_EQ(MakeCard(1001, 1).GetMaxquality(), 4);
  EXPECT_EQ(MakeCard(1001, 1).GetAttributeID(), 2);
  EXPECT_EQ(MakeCard(1001, 1).GetAttributeIconName(), UserCardItem::attributeIconNames[2]);
  // Element 7 lies outside the icon table; a missing row has no element.
  EXPECT_EQ(MakeCard(1388, 1).GetAttributeIconName(), "");
  EXPECT_EQ(MakeCard(4242, 1).GetAttributeID(), -1);
  EXPECT_EQ(MakeCard(4242, 1).GetAttributeIconName(), "");
}

TEST_F(UserCardItemTest, InFightArrayComparesFullGuidsOfTheTeamOnly) {
  const int64_t big = (int64_t{1} << 32) + 7;
  Me().teamCards = {big, -1, -1, -1, -1};
  Me().battleArray = {55, -1, -1, -1, -1, -1};
  UserCardItem card;
  card.cardGuid = big;
  EXPECT_TRUE(card.IsInFightArray());
  card.cardGuid = 7;  // same low 32 bits
  EXPECT_FALSE(card.IsInFightArray());
  card.cardGuid = 55;  // the assist card stands in the formation only
  EXPECT_FALSE(card.IsInFightArray());
}

}  // namespace
