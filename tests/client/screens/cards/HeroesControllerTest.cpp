/*
 * Tests the list of the player's cards: its order, what a row shows, how rows travel between the
 * grid and a shared pool, and where its buttons lead. OpenList shows the window over the bag from
 * the login, and rows are found by name, since a row is named by its card's id. The pool case
 * depends on its order: hide the list, look at the pool, change the player's cards, then show the
 * list again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CardsWorld.h"
#include "core/roots/CardListItemPool.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/cards/HeroesController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using H = HeroesController;
using Games::CharacterLogic::Obj_MyselfPlayer;

class HeroesControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(world.LogIn()); }
  eng::Ref<HeroesController> OpenList() {
    return world.Open<HeroesController>(MainUILogic::konHeroWindow, Index::Hero);
  }
  // Gives an empty reference when no row has the id, which the pool case uses to show that sold
  // cards are gone.
  eng::Ref<eng::GameObject> Row(const eng::Ref<HeroesController>& list, int64_t id) const {
    for (const auto& item : list->itemObjects)
      if (item && item->name() == std::to_string(id)) return item;
    return {};
  }
  CardsWorld world;
};

TEST_F(HeroesControllerTest, ListsTheTeamFirstThenByStarLevelAndTemplate) {
  const auto list = OpenList();
  ASSERT_TRUE(list);
  std::vector<std::string> names;
  for (const auto& item : list->itemObjects) names.push_back(item->name());
  ASSERT_EQ(names.size(), 20u);  // one page of 22 cards
  // Only the first ten places are fixed: the leader and two members, then the cards outside the
  // team. The other ten rows are just counted.
  const std::vector<int64_t> head = {world.leader, world.member1, world.member2,  world.sixStar,  world.fiveStar,
                                     world.four40, world.four12,  world.card1008, world.card1012, CardsWorld::kBigId};
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(names[i], std::to_string(head[i])) << i;
  EXPECT_EQ(MainUILogic::ChildIndexName(world.MainRoot()->getCurrentWindowIndex()), "Hero");
}

TEST_F(HeroesControllerTest, RowsShowTheTeamMarkerOnTeamCardsAndTheirStars) {
  const auto list = OpenList();
  for (const auto& item : list->itemObjects) {
    // The team is told by card id and not by row position, so a marker on a wrong row fails too.
    const bool team = item->name() == std::to_string(world.leader) || item->name() == std::to_string(world.member1) ||
                      item->name() == std::to_string(world.member2);
    EXPECT_EQ(WorldScreensWorld::Text(CardsWorld::ChildOf(item, H::TeamChild)), team ? std::string(H::kTeamMarker) : "")
        << item->name();
  }
  const auto row = Row(list, world.card1008);  // a 3-star card
  ASSERT_TRUE(row);
  const auto stars = CardsWorld::ChildOf(row, H::StarsChild);
  // Three stars means children 0, 1 and 2 are active and those after them are not.
  for (size_t k = 0; k < H::StarChildren.size(); ++k)
    EXPECT_EQ(CardsWorld::ChildOf(stars, H::StarChildren[k])->activeSelf(), k < 3) << k;
  EXPECT_EQ(WorldScreensWorld::Text(CardsWorld::ChildOf(row, H::LevelChild)), "10");
  EXPECT_FALSE(CardsWorld::ChildOf(row, H::ProtectedChild)->activeSelf());
}

// Each hiding gives the list's rows back to the pool, without their tap handlers. The next
// showing takes them out again in order and draws the cards as they are then, each row with its
// one tap handler; the rows it no longer needs stay in the pool.
TEST_F(HeroesControllerTest, AHiddenListGivesItsRowsToThePoolAndTheNextShowingTakesThemOutAgain) {
  const auto list = OpenList();
  ASSERT_TRUE(list);
  // A copy, because hiding the list empties itemObjects.
  const std::vector<eng::Ref<eng::GameObject>> shown = list->itemObjects;
  ASSERT_EQ(shown.size(), 20u);
  world.MainRoot()->ReturnToMainUI();
  world.Step();
  EXPECT_TRUE(list->itemObjects.empty());
  // Points at the pool's own list, so the same pointer reads the new size after the rows are taken
  // out.
  const auto* pooled = CardListItemPool::get_Instance()->GetList(std::string(H::kItemPrefabName));
  ASSERT_NE(pooled, nullptr);
  // Compares the objects and their order, so the pool must hold the very rows that were shown.
  EXPECT_EQ(*pooled, shown);
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i]->transform()->parent(), CardListItemPool::poolRoot->transform()) << i;
    EXPECT_FALSE(shown[i]->activeSelf()) << i;
    // Handlers must be gone here and number exactly one after the next showing, otherwise they
    // would pile up and one tap would run several.
    EXPECT_EQ(UIEventListener::Get(shown[i])->onClick.size(), 0u) << i;
  }

  auto* me = Obj_MyselfPlayer::GetMe();
  const auto card = me->GetUserCardByGUID(world.card1008);
  ASSERT_TRUE(card);
  // Changed while the list is hidden, so the new figures can appear only if the next showing draws
  // the row again.
  card->level = 11;
  card->isProtected = true;
  // Five cards sold leave 17.
  const std::vector<int64_t> sold(world.fillers.begin(), world.fillers.begin() + 5);
  // 22 cards less 5 are 17, which is below a page of 20, so not every pooled row is needed again.
  std::erase_if(me->cardBagList,
                [&](const auto& c) { return std::find(sold.begin(), sold.end(), c->cardGuid) != sold.end(); });
  // The window must come back as the same controller, which keeps `list` valid below.
  ASSERT_EQ(OpenList(), list);

  ASSERT_EQ(list->itemObjects.size(), 17u);
  for (size_t i = 0; i < list->itemObjects.size(); ++i) {
    // Row i returns to place i, under the grid and active.
    EXPECT_EQ(list->itemObjects[i], shown[i]) << i;
    EXPECT_EQ(shown[i]->transform()->parent(), list->itemGrid->transform()) << i;
    EXPECT_TRUE(shown[i]->activeSelf()) << i;
    EXPECT_EQ(UIEventListener::Get(shown[i])->onClick.size(), 1u) << i;
  }
  const auto row = Row(list, world.card1008);
  ASSERT_TRUE(row);
  EXPECT_EQ(WorldScreensWorld::Text(CardsWorld::ChildOf(row, H::LevelChild)), "11");
  EXPECT_TRUE(CardsWorld::ChildOf(row, H::ProtectedChild)->activeSelf());
  for (const int64_t id : sold) EXPECT_FALSE(Row(list, id)) << id;
  // 20 rows were given back and 17 taken out, which leaves the last 3 under the pool's root.
  EXPECT_EQ(pooled->size(), 3u);
  for (size_t i = 17; i < shown.size(); ++i)
    EXPECT_EQ(shown[i]->transform()->parent(), CardListItemPool::poolRoot->transform()) << i;

  // A row taken out again opens its own card.
  ASSERT_TRUE(world.Tap(row));
  EXPECT_EQ(me->curCardGuid, world.card1008);
}

TEST_F(HeroesControllerTest, ButtonsLeadToTheSaleScreenAndBack) {
  const auto list = OpenList();
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(list->gameObject(), H::SellButtonChild)));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::CardSell);
  // Returns from the sale screen through the root, so that the back button of the list itself can
  // be tapped.
  world.MainRoot()->onHeroWindow();
  ASSERT_TRUE(world.Tap(CardsWorld::ChildOf(list->gameObject(), H::BackButtonChild)));
  EXPECT_EQ(world.MainRoot()->getCurrentWindowIndex(), Index::Main);
}

}  // namespace
