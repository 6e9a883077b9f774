/*
 * Keeps one hit entry per target card, matched by pointer; a found entry's address must not be
 * kept once another target is added.
 */
#include "battle/ActionBag.h"

namespace Games::LogicObject {

bool ActionBag::AddBeHitBag(std::shared_ptr<BattleCard> target, BeHitBag bag) {
  if (FindBeHitBag(target)) return false;
  beHitBags.emplace_back(std::move(target), std::move(bag));
  return true;
}

const BeHitBag* ActionBag::FindBeHitBag(const std::shared_ptr<BattleCard>& target) const {
  for (const auto& [card, bag] : beHitBags)
    if (card == target) return &bag;
  return nullptr;
}

}  // namespace Games::LogicObject
