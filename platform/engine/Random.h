#pragma once
#include <array>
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

  // The same generator with a state of its own, for draws that must repeat whatever the game
  // draws meanwhile (the game's own draws follow frames and timers).
  class Stream {
   public:
    explicit Stream(uint32_t seed) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t Next();
    // An integer in [min, max); min when max <= min.
    int Range(int min, int max);

   private:
    std::array<uint32_t, 4> s_{};
  };
};

}  // namespace eng
