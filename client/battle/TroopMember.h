#pragma once
#include <cstdint>

#include "player/DropBag.h"

namespace Games::LogicObject {

// One card of the fight, of either side.
class TroopMember {
 public:
  // What the card drops when it is beaten.
  DropBag dropBag;
  int32_t placeIdx = 0;
  int64_t cardGuid = 0;
  int32_t cardId = 0;
  int32_t state = 0;
  int32_t initHp = 0;
  int32_t commSkillId = -1;
  int32_t volSkillId = -1;
  int32_t combSkillId = -1;

  TroopMember(int32_t place, int32_t templateId, int64_t guid) : placeIdx(place), cardGuid(guid), cardId(templateId) {}
};

}  // namespace Games::LogicObject
