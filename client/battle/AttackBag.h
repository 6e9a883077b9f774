#pragma once
#include <cstdint>
#include <vector>

#include "battle/BuffInfo.h"

namespace Games::LogicObject {

// What the attacking card of a step needs from the log.
class AttackBag {
 public:
  std::vector<BuffInfo> buffInfos;
  int32_t skillId = -1;
  int32_t curHp = 0;
  int32_t hetiIdx = -1;
};

}  // namespace Games::LogicObject
