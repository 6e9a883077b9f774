#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "tables/TableRows.h"

namespace QvGame::Table {

// The ranked-fight tables are walked by id from 1 to their row count.
class PvpTableWalk {
 public:
  // Score of the first band (by id) with RankMax <= rank <= RankMin; 0 when none matches.
  static int32_t ScoreOfRank(int32_t rank);
  // The shop's goods in display order: ids 1 to the row count that have a row.
  static std::vector<std::pair<int32_t, const Tab_PvpShop*>> ShopItems();
  // An item is for sale to a player whose ranked score reaches its price.
  static bool IsAffordable(const Tab_PvpShop& item, int64_t pvpScore);
  static bool AnyAffordable(int64_t pvpScore);
};

}  // namespace QvGame::Table
