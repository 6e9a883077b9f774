#pragma once
#include <cstdint>

namespace eng {

// The game's one source of random draws; seedable so that tests repeat.
class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 12345;
  static void InitState(uint32_t seed);
  // An integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // An integer in [min, max], the inclusive ranges game rules are written in.
  static int RangeInclusive(int min, int max);
  // A float in [min, max].
  static float Range(float min, float max);
  // A float in [0, 1].
  static float value();
  static void Reset() { InitState(kDefaultSeed); }
};

}  // namespace eng
