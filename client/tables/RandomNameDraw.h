#pragma once
#include <cstdint>
#include <string>

#include "tables/TableRandom.h"

namespace QvGame::Table {

// Random player names from the Randomname table: a first part (Type 0, ids from 1000) followed
// directly by a second part (Type 1, ids from 2000).
class RandomNameDraw {
 public:
  struct PartCounts {
    int32_t first = 0;
    int32_t second = 0;
  };

  // Rows of Type 0 and of Type 1; rows of other types count for neither.
  static PartCounts NameMaxNum();
  // A part whose drawn row is missing (a gap in the ids, or no rows of that type) is empty.
  static std::string RandomFirstName(const TableRandom::Range& range = TableRandom::DefaultRange);
  static std::string RandomLastName(const TableRandom::Range& range = TableRandom::DefaultRange);
  static std::string RandomName(const TableRandom::Range& range = TableRandom::DefaultRange);
};

}  // namespace QvGame::Table
