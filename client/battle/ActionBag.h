#pragma once
#include <map>
#include <memory>

#include "battle/AttackBag.h"
#include "battle/BattleCard.h"
#include "battle/BeHitBag.h"

namespace Games::LogicObject {

// One step handed to the attacking card: its own part and one entry per target card.
class ActionBag {
 public:
  AttackBag attackBag;
  std::map<std::shared_ptr<BattleCard>, BeHitBag> beHitBags;
};

}  // namespace Games::LogicObject
