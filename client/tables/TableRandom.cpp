/*
 * Passes the default table-side draw straight to the engine's generator, with both bounds
 * unchanged.
 */
#include "tables/TableRandom.h"

#include "engine/Random.h"

namespace QvGame::Table {

int32_t TableRandom::DefaultRange(int32_t minInclusive, int32_t maxExclusive) {
  return eng::Random::Range(minInclusive, maxExclusive);
}

}  // namespace QvGame::Table
