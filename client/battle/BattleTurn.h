#pragma once
#include <vector>

#include "battle/BattleStep.h"

namespace Games::LogicObject {

// One round of the log.
class BattleTurn {
 public:
  std::vector<BattleStep> steps;
};

}  // namespace Games::LogicObject
