#pragma once
#include <cstdint>

namespace Games::LogicObject {

// Item kinds a screen counts; each value is the item's id (its Item row).
enum class ItemType : int32_t {
  AttackTraining = 10000,
  HpTraining = 10001,
};

}  // namespace Games::LogicObject
