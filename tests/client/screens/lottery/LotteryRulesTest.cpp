// The lottery's pure rules: the draws a balance pays for and the free draw's countdown text.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/lottery/LotteryController.h"

namespace {

TEST(LotteryRulesTest, BestAnswerCountsTensFirstThenSinglesFromTheRest) {
  const struct {
    int32_t have, one, ten, draws;
  } cases[] = {
      {250, 20, 180, 13},  // 10 + 70 / 20
      {179, 20, 180, 8},
      {180, 20, 180, 10},
      {19, 20, 180, 0},
      {20, 20, 180, 1},
      {0, 20, 180, 0},
      {5000, 280, 2500, 20},
      // A broken price row draws nothing rather than dividing by zero.
      {250, 0, 180, 0},
      {250, 20, 0, 0},
      {250, -5, 180, 0},
      {250, 20, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LotteryController::BestAnswer(c.have, c.one, c.ten), c.draws) << c.have << " " << c.one << " " << c.ten;
}

TEST(LotteryRulesTest, TheCountdownReadsWholeHoursAndMinutesRoundedUp) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {3599.9, "00 h 60 min"},  {3600.0, "01 h 01 min"},   {59.0, "00 h 01 min"},
      {60.0, "00 h 02 min"},    {0.5, "00 h 01 min"},      {86400.0, "24 h 01 min"},
      {86399.0, "23 h 60 min"}, {1e12, "596523 h 15 min"}, {std::nan(""), "00 h 01 min"},
  };
  for (const auto& c : cases) EXPECT_EQ(LotteryController::FreeCountdownText(c.seconds), c.text) << c.seconds;
}

}  // namespace
