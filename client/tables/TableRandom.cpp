#include "tables/TableRandom.h"

#include <random>

namespace QvGame::Table {

int32_t TableRandom::DefaultRange(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(minInclusive, maxExclusive - 1)(generator);
}

}  // namespace QvGame::Table
