#include "battle/field/Buff.h"

#include "battle/field/BattleCard.h"
#include "battle/replay/BattleTrace.h"

namespace Games::LogicObject {

void Buff::ShowBuffValue() { BattleTrace::BuffShow(owner ? owner->SlotIndex() : -1, buffID, buffValue); }

}  // namespace Games::LogicObject
