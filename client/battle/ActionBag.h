#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "battle/AttackBag.h"
#include "battle/BeHitBag.h"
#include "battle/field/BattleCard.h"

namespace Games::LogicObject {

// One step handed to the attacking card: its own part and one entry per target card, in
// the order the targets were added (the order of the hits).
class ActionBag {
 public:
  AttackBag attackBag;
  std::vector<std::pair<std::shared_ptr<BattleCard>, BeHitBag>> beHitBags;

  // Adds a target; a target already there keeps its first entry and false is returned so
  // that the caller can report the duplicate.
  bool AddBeHitBag(std::shared_ptr<BattleCard> target, BeHitBag bag);
  // The entry of a target; null when it is not one.
  const BeHitBag* FindBeHitBag(const std::shared_ptr<BattleCard>& target) const;
};

}  // namespace Games::LogicObject
