/*
 * Checks that TableMap finds rows by id, walks them in the order added, keeps their addresses
 * while it grows, refuses a repeated id and can be filled again after Clear.
 */
#include "tables/TableMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace QvGame::Table {
namespace {

TEST(TableMapTest, FindsEveryRowThroughGrowthAndKeepsFileOrderAndAddresses) {
  // Ids that share low or high bits, negative ids and the extremes, in no particular order.
  std::vector<int32_t> ids{INT32_MIN, INT32_MAX, 0, -1, -2};
  // These 300 ids share their low 12 bits and the next 199 their low 16, which would crowd a hash
  // that used low bits alone.
  for (int32_t k = 0; k < 300; ++k) ids.push_back(k * 4096 + 7);
  for (int32_t k = 1; k < 200; ++k) ids.push_back(-k * 65536);
  TableMap<std::string> map;
  std::vector<const std::string*> addresses;
  for (int32_t id : ids) {
    map.Add(id, "row " + std::to_string(id));
    addresses.push_back(map.Find(id));
  }
  ASSERT_EQ(map.size(), ids.size());
  size_t i = 0;
  for (const auto& [id, row] : map) {
    ASSERT_EQ(id, ids[i]);
    EXPECT_EQ(map.Find(id), addresses[i]) << "rows must not move while the table grows";
    EXPECT_EQ(row, "row " + std::to_string(id));
    ++i;
  }
  for (int32_t absent : {1, 8, 4096, -65537, 123456789}) EXPECT_EQ(map.Find(absent), nullptr) << absent;

  // 4103 was added above with k = 1; the refused row must leave the first one's text and the size
  // as they were.
  EXPECT_THROW(map.Add(4096 + 7, "again"), DuplicateKeyException);
  EXPECT_EQ(*map.Find(4096 + 7), "row 4103");
  EXPECT_EQ(map.size(), ids.size());

  map.Clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.Find(0), nullptr);
  map.Add(5, "five");
  EXPECT_EQ(*map.Find(5), "five");
}

}  // namespace
}  // namespace QvGame::Table
