#include "engine/Random.h"

namespace eng {
namespace {

// xorshift128: small, fast and the same on every platform.
struct Xorshift {
  uint32_t s[4];
  void Seed(uint32_t seed) {
    // Spread the seed over the state as a linear congruential sequence does.
    s[0] = seed;
    for (int i = 1; i < 4; ++i) s[i] = 1812433253u * (s[i - 1] ^ (s[i - 1] >> 30)) + static_cast<uint32_t>(i);
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[3] = 1;
  }
  uint32_t Next() {
    uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
  }
};

Xorshift& Gen() {
  static Xorshift gen = [] {
    Xorshift g{};
    g.Seed(Random::kDefaultSeed);
    return g;
  }();
  return gen;
}

}  // namespace

void Random::InitState(uint32_t seed) { Gen().Seed(seed); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  const uint64_t pick = (static_cast<uint64_t>(Gen().Next()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

int Random::RangeInclusive(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  const uint64_t pick = (static_cast<uint64_t>(Gen().Next()) * span) >> 32;
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::value() { return static_cast<float>(Gen().Next() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace eng
