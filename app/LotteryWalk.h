#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

// The main road, then one diamond draw as a player makes it: from the main screen the bottom
// bar's shop (window 4), whose diamond draw entry opens the lottery (window 33), whose single-draw button
// sends the draw; the reply opens the draw animation (window 34), which the walk watches until
// its closing controls show. Each window is printed with its texts, then the drawn card and the
// controls.
class LotteryWalk : public MainRoadWalk {
 public:
  explicit LotteryWalk(std::ostream& out) : MainRoadWalk(out, "lottery") {}

 private:
  std::vector<Step> Steps() override;
};
