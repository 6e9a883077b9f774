#pragma once
#include <cstdint>

namespace Games::LogicObject {

// One buff carried by a card in a step of the log (a Buff table row and its value).
class BuffInfo {
 public:
  int32_t bufId = 0;
  int32_t bufValue = 0;

  BuffInfo() = default;
  BuffInfo(int32_t id, int32_t value) : bufId(id), bufValue(value) {}
};

}  // namespace Games::LogicObject
