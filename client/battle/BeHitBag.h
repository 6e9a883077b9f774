#pragma once
#include <cstdint>
#include <vector>

#include "battle/BuffInfo.h"

namespace Games::LogicObject {

// What one target of a step needs from the log.
class BeHitBag {
 public:
  std::vector<BuffInfo> buffInfos;
  int32_t attValue = 0;
  int32_t curHp = 0;
  bool beCrit = false;
};

}  // namespace Games::LogicObject
