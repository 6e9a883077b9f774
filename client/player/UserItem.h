#pragma once
#include <cstdint>

namespace Games::LogicObject {

// One owned item stack.
class UserItem {
 public:
  int32_t itemId = -1;
  int32_t count = 0;

  UserItem() = default;
  UserItem(int32_t id, int32_t itemCount) : itemId(id), count(itemCount) {}
};

}  // namespace Games::LogicObject
