#pragma once
#include <cstdint>

#include "tables/TableRandom.h"

namespace QvGame::Table {

// Picks the next text of the rolling notice bar from the Rollingnotice table. Category t (1 to 4)
// holds the rows of Type t at ids 1000 * t + k; category 0 mixes ids 1000 * c + k with c from 1 to
// 3 and k below 40.
class RollingNoticeDraw {
 public:
  static constexpr int32_t kMixedSerials = 40;

  // 40 for category 0, the number of rows of Type t for category t from 1 to 4, else 0.
  static int32_t NoticeMaxNum(int32_t type);

  // A notice id of the category that has a row and is neither of the two shown last, each such id
  // equally likely. When no id qualifies (a category of one row, or of two rows both just shown)
  // a recently shown one is taken again; 0 when the category has no row among its ids (or is not
  // a category). The draw never repeats, so a thin table cannot hang it.
  static int32_t Draw(int32_t type, int32_t previousId, int32_t currentId,
                      const TableRandom::Range& range = TableRandom::DefaultRange);
};

}  // namespace QvGame::Table
