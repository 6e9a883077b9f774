#pragma once
#include <cstdint>

namespace Games::LogicObject {

class BattleCard;

// One buff on a card: its Buff table row and the value the log gives it.
class Buff {
 public:
  int32_t buffID = 0;
  int32_t buffValue = 0;
  BattleCard* owner = nullptr;

  Buff(int32_t id, int32_t value, BattleCard* card) : buffID(id), buffValue(value), owner(card) {}
  // The buff's floating number over its card.
  void ShowBuffValue();
};

}  // namespace Games::LogicObject
