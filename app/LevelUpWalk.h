#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

// The main road, then one level-up as a player does it: from the main screen the team tab's
// level-up button opens window 29; the card slot opens the picker (window 32), where the first
// card listed below its MaxLevel is taken (the leader, until earlier runs have fed it to its
// MaxLevel); the material slot opens the picker again, where the first two cards below six
// stars are taken and confirmed; then the feed button (and the yes of a pop-up it asks). It
// arrives once the result has played, printing each window it meets, the target with its
// levels, the feed's cost, experience and preview beside the bar's money before the press, and
// the card's level and the money before and after; a picker without a card below its MaxLevel or
// a bag without a card to feed ends the walk with a failure.
class LevelUpWalk : public MainRoadWalk {
 public:
  explicit LevelUpWalk(std::ostream& out) : MainRoadWalk(out, "levelup") {}

  static constexpr int kMaterialsTaken = 2;
  static constexpr int kRareStar = 6;

 private:
  std::vector<Step> Steps() override;

  int32_t levelBefore_ = 0;
  std::string moneyBefore_;
  int framesSinceFeed_ = 0;
};
