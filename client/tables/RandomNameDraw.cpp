/*
 * Composes a random name from two table rows. For each part it counts the rows of that part's
 * type, draws an offset through the caller's range function and looks up the base id plus that
 * offset.
 */
#include "tables/RandomNameDraw.h"

#include "tables/TableManager.h"

namespace QvGame::Table {

namespace {

constexpr int32_t kFirstPartType = 0;
constexpr int32_t kSecondPartType = 1;
constexpr int32_t kFirstPartBase = 1000;
constexpr int32_t kSecondPartBase = 2000;

std::string PartAt(int32_t base, int32_t count, const TableRandom::Range& range) {
  // A drawn offset of 7 for the first part reads row 1007.
  const Tab_Randomname* row = TableManager::GetRandomnameByID(base + range(0, count));
  return row == nullptr ? std::string() : row->get_Content();
}

}  // namespace

RandomNameDraw::PartCounts RandomNameDraw::NameMaxNum() {
  PartCounts counts;
  for (const auto& [id, row] : TableManager::GetRandomname()) {
    if (row.get_Type() == kFirstPartType)
      ++counts.first;
    else if (row.get_Type() == kSecondPartType)
      ++counts.second;
  }
  return counts;
}

std::string RandomNameDraw::RandomFirstName(const TableRandom::Range& range) {
  return PartAt(kFirstPartBase, NameMaxNum().first, range);
}

std::string RandomNameDraw::RandomLastName(const TableRandom::Range& range) {
  return PartAt(kSecondPartBase, NameMaxNum().second, range);
}

std::string RandomNameDraw::RandomName(const TableRandom::Range& range) {
  // Drawing the first part in its own statement fixes the order in which range is called, so a
  // scripted range gives a predictable name.
  std::string name = RandomFirstName(range);
  return name.append(RandomLastName(range));
}

}  // namespace QvGame::Table
