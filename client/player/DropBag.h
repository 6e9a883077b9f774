#pragma once
#include <cstdint>

namespace Games::LogicObject {

// The model's own drop record (not the protocol message of the same name).
class DropBag {
 public:
  int32_t type = 1;    // 1 money, 2 card, 3 item
  int32_t value = -1;  // amount of money; not read for the other types

  DropBag() = default;
  DropBag(int32_t dropType, int32_t dropValue) : type(dropType), value(dropValue) {}
};

}  // namespace Games::LogicObject
