#pragma once
#include <cstdint>
#include <functional>

namespace QvGame::Table {

// The random draw of the table-side picks, injectable so that tests and replays can fix it.
class TableRandom {
 public:
  // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  using Range = std::function<int32_t(int32_t minInclusive, int32_t maxExclusive)>;

  // Draws through the engine's seedable eng::Random, so a seeded run repeats. Main thread only.
  static int32_t DefaultRange(int32_t minInclusive, int32_t maxExclusive);
};

}  // namespace QvGame::Table
