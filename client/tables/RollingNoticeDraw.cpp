/*
 * Chooses a notice id in one pass and one random pick. Draw gathers the category's ids that have a
 * row, sets apart those not just shown, and prefers that second list; NoticeMaxNum bounds the
 * serials tried under each category base.
 */
#include "tables/RollingNoticeDraw.h"

#include <vector>

#include "tables/TableManager.h"

namespace QvGame::Table {

namespace {

constexpr int32_t kCategoryBase = 1000;
constexpr int32_t kMixedType = 0;
constexpr int32_t kLastType = 4;
constexpr int32_t kLastMixedType = 3;

int32_t PickAmong(const std::vector<int32_t>& ids, const TableRandom::Range& range) {
  // The list must not be empty, and range must return a value below its second argument, since the
  // result indexes the list unchecked.
  return ids[static_cast<size_t>(range(0, static_cast<int32_t>(ids.size())))];
}

}  // namespace

int32_t RollingNoticeDraw::NoticeMaxNum(int32_t type) {
  if (type == kMixedType) return kMixedSerials;
  if (type < 1 || type > kLastType) return 0;
  int32_t count = 0;
  for (const auto& [id, row] : TableManager::GetRollingnotice()) {
    if (row.get_Type() == type) ++count;
  }
  return count;
}

int32_t RollingNoticeDraw::Draw(int32_t type, int32_t previousId, int32_t currentId, const TableRandom::Range& range) {
  if (type < kMixedType || type > kLastType) return 0;
  const int32_t count = NoticeMaxNum(type);

  std::vector<int32_t> fresh;
  std::vector<int32_t> present;
  const int32_t firstCategory = type == kMixedType ? 1 : type;
  const int32_t lastCategory = type == kMixedType ? kLastMixedType : type;
  // Category 0 tries 40 serials under each of 1000, 2000 and 3000, 120 ids in all; category 2 with
  // five rows tries 2000 to 2004.
  for (int32_t category = firstCategory; category <= lastCategory; ++category) {
    for (int32_t serial = 0; serial < count; ++serial) {
      const int32_t id = category * kCategoryBase + serial;
      if (TableManager::GetRollingnoticeByID(id) == nullptr) continue;
      present.push_back(id);
      if (id != previousId && id != currentId) fresh.push_back(id);
    }
  }
  if (!fresh.empty()) return PickAmong(fresh, range);
  if (!present.empty()) return PickAmong(present, range);
  return 0;
}

}  // namespace QvGame::Table
