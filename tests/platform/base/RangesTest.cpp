#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "base/Ranges.h"

namespace {

using base::Range;
using base::Ranges;

constexpr int64_t kTwo31 = int64_t{1} << 31;

// Holds, Clamp and Add at a range's ends, one past each, and at +-2^31 (what a 32-bit value
// cannot be, and what a wrapped one turns into).
TEST(RangesTest, EndsOnePastAndTwoToThe31) {
  constexpr Range r{-5, 10};
  struct Case {
    int64_t value;
    bool holds;
    int32_t clamped;
  };
  const Case kCases[] = {
      {-5, true, -5}, {10, true, 10}, {-6, false, -5}, {11, false, 10}, {-kTwo31, false, -5}, {kTwo31, false, 10},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(r.Holds(c.value), c.holds) << c.value;
    EXPECT_EQ(r.Clamp(c.value), c.clamped) << c.value;
  }
  EXPECT_EQ(r.Add(8, 2), std::optional<int32_t>(10));
  EXPECT_EQ(r.Add(8, 3), std::nullopt);
  EXPECT_EQ(r.Add(-4, -1), std::optional<int32_t>(-5));
  EXPECT_EQ(r.Add(-4, -2), std::nullopt);
  EXPECT_EQ(Ranges::kMoney.Add(Ranges::kInt32Max, 1), std::nullopt);
  EXPECT_EQ(Ranges::kWhole.Add(Ranges::kInt32Min, -1), std::nullopt);
  EXPECT_EQ(Ranges::kWhole.Add(Ranges::kInt32Max, -kTwo31), std::optional<int32_t>(-1));
  EXPECT_EQ(r.Text(), "-5 to 10");
}

TEST(RangesTest, SaturatingArithmeticStopsAtTheEndsOfInt32) {
  constexpr int32_t kMax = Ranges::kInt32Max;
  constexpr int32_t kMin = Ranges::kInt32Min;
  EXPECT_EQ(base::SaturatingAdd(kMax, 1), kMax);
  EXPECT_EQ(base::SaturatingAdd(kMin, -1), kMin);
  EXPECT_EQ(base::SaturatingAdd(kMax, kMin), -1);
  EXPECT_EQ(base::SaturatingSub(kMin, 1), kMin);
  EXPECT_EQ(base::SaturatingSub(0, kMin), kMax);
  EXPECT_EQ(base::SaturatingMul(kMin, -1), kMax);
  EXPECT_EQ(base::SaturatingMul(65536, 65536), kMax);
  EXPECT_EQ(base::SaturatingMul(-65536, 65536), kMin);
  EXPECT_EQ(base::SaturatingMul(46340, 46340), 2147395600);
}

// The ranges are chosen so that the game's products of two values in range stay within 32 bits:
// a card's value at its highest level, its sale and the experience it gives (a level times a
// per-level value), its trainings' worth, a full team's leadership.
TEST(RangesTest, TheProductsOfValuesInRangeFitIn32Bits) {
  const int64_t levels = Ranges::kCardLevel.max - Ranges::kTemplateLevel.min;
  EXPECT_TRUE(Ranges::kWhole.Holds(Ranges::kCardValue.max + levels * Ranges::kPerLevel.max));
  EXPECT_TRUE(Ranges::kWhole.Holds(int64_t{Ranges::kCardLevel.max} * Ranges::kPerLevel.max));
  EXPECT_TRUE(Ranges::kWhole.Holds(int64_t{Ranges::kTrainings.max} * Ranges::kPerLevel.max));
  EXPECT_LE(5 * Ranges::kLeaderCost.max, Ranges::kLeadership.max);
  EXPECT_LE(Ranges::kCardExperience.max, Ranges::kExperience.max);
}

}  // namespace
