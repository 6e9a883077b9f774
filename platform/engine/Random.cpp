#include "engine/Random.h"

#include <cstddef>

namespace eng {
namespace {

Random::Stream& Gen() {
  static Random::Stream gen(Random::kDefaultSeed);
  return gen;
}

// A draw in [0, span) from 32 random bits.
int64_t Scaled(uint32_t bits, uint64_t span) {
  return static_cast<int64_t>((static_cast<uint64_t>(bits) * span) >> 32);
}

}  // namespace

// xorshift128: small, fast and the same on every platform.
void Random::Stream::Seed(uint32_t seed) {
  // Spread the seed over the state as a linear congruential sequence does.
  s_[0] = seed;
  for (std::size_t i = 1; i < s_.size(); ++i)
    s_[i] = 1812433253u * (s_[i - 1] ^ (s_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[3] = 1;
}

uint32_t Random::Stream::Next() {
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int Random::Stream::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(static_cast<int64_t>(min) + Scaled(Next(), span));
}

void Random::InitState(uint32_t seed) { Gen().Seed(seed); }

int Random::Range(int min, int max) { return Gen().Range(min, max); }

int Random::RangeInclusive(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
  return static_cast<int>(static_cast<int64_t>(min) + Scaled(Gen().Next(), span));
}

float Random::value() { return static_cast<float>(Gen().Next() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace eng
