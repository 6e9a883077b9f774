#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "MainRoadWalk.h"

// The main road, then the shop as a player uses it, by the bottom bar's and the windows' own
// buttons: the shop (window 4) with its draw counters, bag slots bought (confirm pop-up 69,
// done pop-up 59), the currency purchase (window 36), where the box of each order an earlier
// run left saved is answered, and one product bought through the build's payment channel
// (pop-up 129, diamonds up; on the PP store, which takes no payment on this build, its refusal),
// back to the shop, then the ranked-fight screen (38), its shop (37), the first row the ranked
// score covers bought with its pop-up, and back to 38. Each window and pop-up is printed; a
// purchase that credits nothing elsewhere, or a score that buys no row, fails the walk.
class ShopWalk : public MainRoadWalk {
 public:
  explicit ShopWalk(std::ostream& out) : MainRoadWalk(out, "shop") {}

 private:
  std::vector<Step> Steps() override;

  int32_t diamonds_ = 0;
  // The diamonds the bar showed then.
  std::string diamondsShown_;
};
