/*
 * Finds ranked-fight bands and shop goods by probing ids upward from 1, with the table's row count
 * as the last id tried.
 */
#include "tables/PvpTableWalk.h"

#include "tables/TableManager.h"

namespace QvGame::Table {

int32_t PvpTableWalk::ScoreOfRank(int32_t rank) {
  const int32_t count = static_cast<int32_t>(TableManager::GetPvpScore().size());
  for (int32_t id = 1; id <= count; ++id) {
    const Tab_PvpScore* band = TableManager::GetPvpScoreByID(id);
    // RankMax is the numerically lower bound: a band with RankMax 11 and RankMin 20 takes ranks 11
    // to 20, both included.
    if (band != nullptr && band->get_RankMax() <= rank && rank <= band->get_RankMin()) return band->get_Score();
  }
  return 0;
}

std::vector<std::pair<int32_t, const Tab_PvpShop*>> PvpTableWalk::ShopItems() {
  const int32_t count = static_cast<int32_t>(TableManager::GetPvpShop().size());
  std::vector<std::pair<int32_t, const Tab_PvpShop*>> items;
  for (int32_t id = 1; id <= count; ++id) {
    // The id is kept with the row because a gap in the ids makes it differ from the position in
    // the list.
    if (const Tab_PvpShop* item = TableManager::GetPvpShopByID(id)) items.emplace_back(id, item);
  }
  return items;
}

bool PvpTableWalk::IsAffordable(const Tab_PvpShop& item, int64_t pvpScore) { return item.get_Score() <= pvpScore; }

bool PvpTableWalk::AnyAffordable(int64_t pvpScore) {
  for (const auto& [id, item] : ShopItems()) {
    if (IsAffordable(*item, pvpScore)) return true;
  }
  return false;
}

}  // namespace QvGame::Table
