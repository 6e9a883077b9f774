#pragma once
#include <vector>

#include "battle/BattleTurn.h"

namespace Games::LogicObject {

// The replay script: every round of the fight in the log's order.
class BattleRound {
 public:
  std::vector<BattleTurn> turns;
};

}  // namespace Games::LogicObject
