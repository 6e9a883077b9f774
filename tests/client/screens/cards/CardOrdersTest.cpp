#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screens/cards/CardOrders.h"

namespace {

using CardOrders::Card;
using CardOrders::CardPtr;

CardPtr Make(int64_t id, int32_t templateId, int32_t level, int32_t star, bool isProtected = false) {
  auto card = std::make_shared<Card>();
  card->cardGuid = id;
  card->templateID = templateId;
  card->level = level;
  card->star = star;
  card->isProtected = isProtected;
  return card;
}

std::vector<int64_t> Ids(const std::vector<CardPtr>& cards) {
  std::vector<int64_t> ids;
  for (const auto& c : cards) ids.push_back(c->cardGuid);
  return ids;
}

TEST(CardOrdersTest, OwnedListPutsTheTeamFirstInSlotOrderThenStarLevelAndTemplate) {
  const std::vector<CardPtr> bag = {Make(1, 1012, 10, 3), Make(2, 1001, 5, 1), Make(3, 1009, 12, 4),
                                    Make(4, 1008, 10, 3), Make(5, 2001, 1, 5),  Make(6, 1009, 40, 4),
                                    Make(7, 1003, 1, 1),  Make(8, 1008, 10, 3)};
  // Leader 7, members 2 and 1; slot 3 names a card not owned.
  const CardOrders::Team team{7, 2, 1, 99, -1};
  EXPECT_EQ(Ids(CardOrders::OwnedList(bag, team)), (std::vector<int64_t>{7, 2, 1, 5, 6, 3, 4, 8}));
  // The bag itself keeps its order.
  EXPECT_EQ(Ids(bag), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(CardOrdersTest, SaleListLeavesOutTeamAndProtectedCardsAndSortsUpward) {
  const std::vector<CardPtr> bag = {Make(9, 1009, 40, 4), Make(2, 1001, 5, 1), Make(3, 1003, 7, 1),
                                    Make(4, 1003, 2, 1),  Make(5, 1004, 3, 3, true), Make(6, 1003, 2, 1),
                                    Make(7, 1391, 1, 6)};
  const CardOrders::Team team{2, -1, -1, -1, -1};
  // Star, then template, then level, then id.
  EXPECT_EQ(Ids(CardOrders::SaleList(bag, team)), (std::vector<int64_t>{4, 6, 3, 9, 7}));
}

TEST(CardOrdersTest, ComparesAreZeroOnlyForEqualKeys) {
  EXPECT_EQ(CardOrders::OwnedCompare(*Make(1, 1008, 10, 3), *Make(2, 1008, 10, 3)), 0);
  EXPECT_LT(CardOrders::OwnedCompare(*Make(1, 1008, 10, 4), *Make(2, 1008, 50, 3)), 0);
  EXPECT_GT(CardOrders::SellCompare(*Make(2, 1008, 10, 3), *Make(1, 1008, 10, 3)), 0);
}

}  // namespace
