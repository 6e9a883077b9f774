#pragma once
#include <vector>

#include "battle/StepAction.h"

namespace Games::LogicObject {

// One action of a round: who attacks and who is hit.
class BattleStep {
 public:
  std::vector<StepAction> attackActions;
  std::vector<StepAction> beAttackActions;
};

}  // namespace Games::LogicObject
