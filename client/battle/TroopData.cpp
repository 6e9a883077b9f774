/*
 * Looks up a card's state by scanning placeIdx, so a vector index need not equal the position.
 */
#include "battle/TroopData.h"

namespace Games::LogicObject {

int32_t TroopData::GetStateBySlot(int32_t position) const {
  for (const auto* side : {&selfMembers, &otherMembers}) {
    for (const auto& member : *side) {
      if (member->placeIdx == position) return member->state;
    }
  }
  return -1;
}

}  // namespace Games::LogicObject
