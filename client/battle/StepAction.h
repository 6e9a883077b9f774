#pragma once
#include <cstdint>
#include <vector>

#include "battle/BuffInfo.h"

namespace Games::LogicObject {

// One card's part in a step: the card that acts, or one it hits.
class StepAction {
 public:
  std::vector<BuffInfo> buffInfos;
  int32_t cardIdx = 0;
  int32_t skillId = 0;
  int32_t attValue = 0;
  int32_t attType = 0;
  bool beCrit = false;
  // Hit points after the action; 0 or less means the card dies.
  int32_t curHp = 0;
  // The card joining the attacker in a combined skill; -1 none (never set on a be-hit action).
  int32_t hetiIdx = -1;
};

}  // namespace Games::LogicObject
