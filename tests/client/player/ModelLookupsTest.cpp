// The model's operations that no reply calls: the handbook state change, the end of a fight and
// the lookups screens use, and the price reading of the product records.
#include "PlayerTestFixture.h"
#include "player/PurchaseInfo.h"

namespace {

using Games::LogicObject::HeroInfo;
using Games::LogicObject::ItemType;
using Games::LogicObject::UserCardItem;
using Games::LogicObject::UserItem;

class ModelLookupsTest : public PlayerTestFixture {
 protected:
  // Keeps the entries in the order given, which matters when one template is listed twice and the
  // search has to pass over the first.
  static void Handbook(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    Me().heroInfoList.clear();
    for (const auto& [templateId, state] : entries) {
      auto entry = std::make_shared<HeroInfo>();
      entry->templateId = templateId;
      entry->state = state;
      Me().heroInfoList.push_back(entry);
    }
  }
  static std::vector<int32_t> States() {
    std::vector<int32_t> out;
    for (const auto& entry : Me().heroInfoList) out.push_back(entry->state);
    return out;
  }
};

// An entry changes only if its state is below the new one. With {7, 3} and {7, 0} and a new state
// of 2, the first is passed over and the second rises to 2. Going from 0 to 1 changes the entry
// too but returns false, as only reaching 2 is reported.
TEST_F(ModelLookupsTest, HandbookStateRisesOnTheFirstLowerEntryAndReportsReachingTwo) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> before;
    int32_t state;
    bool result;
    std::vector<int32_t> after;
  } cases[] = {
      {{{7, 2}}, 2, false, {2}}, {{{7, 1}}, 2, true, {2}},
      {{{7, 0}}, 1, false, {1}}, {{{7, 3}, {7, 0}}, 2, true, {3, 2}},
      {{{8, 0}}, 2, false, {0}},  // another template
      {{}, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Handbook(c.before);
    EXPECT_EQ(Me().ChangeHeroInfoState(7, c.state), c.result);
    EXPECT_EQ(States(), c.after);
  }
}

TEST_F(ModelLookupsTest, FightEndForgetsTheRankedOpponentOnly) {
  Me().isPVPBattle = true;
  Me().isPVPMode = true;
  Me().pvpEnemyGuid = 44;
  Me().pvpEnemyName = "Rival";
  Me().OnBattleEnd();
  EXPECT_FALSE(Me().isPVPBattle);
  EXPECT_EQ(Me().pvpEnemyGuid, -1);
  EXPECT_EQ(Me().pvpEnemyName, "");
  // The mode outlives the fight, so code that reads it, such as RefreshBattleArray, still acts as
  // in ranked mode.
  EXPECT_TRUE(Me().isPVPMode);
}

TEST_F(ModelLookupsTest, ItemAndCardLookups) {
  // Two stacks of 10000 show that counts aren't summed: the result is 2, not 11.
  Me().itemList = {std::make_shared<UserItem>(10001, 6), std::make_shared<UserItem>(10000, 2),
                   std::make_shared<UserItem>(10000, 9)};
  EXPECT_EQ(Me().GetItemCountByType(ItemType::AttackTraining), 2);  // the first stack
  EXPECT_EQ(Me().GetItemCountByType(ItemType::HpTraining), 6);
  EXPECT_EQ(Me().GetUserItemByID(10001), Me().itemList[0]);
  EXPECT_FALSE(Me().GetUserItemByID(3));
  Me().itemList.clear();
  EXPECT_EQ(Me().GetItemCountByType(ItemType::AttackTraining), 0);

  auto owned = std::make_shared<UserCardItem>();
  owned->cardGuid = 5;
  Me().cardBagList = {owned};
  // The card is matched by guid alone; copy is a separate object that shares nothing else with the
  // owned one.
  UserCardItem copy;
  copy.cardGuid = 5;
  UserCardItem stranger;
  stranger.cardGuid = 6;
  EXPECT_TRUE(Me().IsCardInBag(copy));
  EXPECT_FALSE(Me().IsCardInBag(stranger));
  EXPECT_FALSE(Me().GetPvPPlayerInfoByGuid(5));  // no opponent list yet
}

// The part before the point must be a whole int32_t, with no space or letter in it, and the
// fraction is cut off rather than rounded: 12.5 gives 12. An empty optional keeps unreadable text
// apart from a real price of 0, as in 0.99. The last value is one above the int32_t maximum and
// gives no price instead of wrapping.
TEST_F(ModelLookupsTest, PriceIsTheWholeNumberBeforeThePoint) {
  struct Case {
    const char* text;
    std::optional<int32_t> price;
  } cases[] = {
      {"6.00", 6},
      {"30", 30},
      {"12.5", 12},
      {"12", 12},
      {"0.99", 0},
      {"-1", -1},
      {"", std::nullopt},
      {".5", std::nullopt},
      {"x", std::nullopt},
      {"6a.00", std::nullopt},
      {" 6", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PurchaseInfo::PriceOf(c.text), c.price);
  }
}

}  // namespace
