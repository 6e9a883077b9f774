/*
 * Checks the rule for which ranks a player may challenge, without any screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/screens/PVPController.h"

namespace {

TEST(PvpRulesTest, AChallengeGoesUpAtMostFivePlacesAndNeverIntoTheTopTenFromSixteenOn) {
  struct Case {
    int32_t own;
    std::vector<int32_t> offered;
  };
  const std::vector<Case> cases{
      {20, {11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {16, {11, 12, 13, 14, 15}},
      {15, {10, 11, 12, 13, 14}},
      {12, {7, 8, 9, 10, 11}},
      {3, {1, 2}},
      {1, {}},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> offered;
    // Trying ranks 1 to 30 also shows that the own rank and worse ones are refused: from 15, only
    // 10 to 14 pass.
    for (int32_t rank = 1; rank <= 30; ++rank)
      if (PVPController::CanChallenge(c.own, rank)) offered.push_back(rank);
    EXPECT_EQ(offered, c.offered) << "own rank " << c.own;
  }
}

}  // namespace
