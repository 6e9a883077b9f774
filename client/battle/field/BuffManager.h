#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/field/Buff.h"

namespace Games::LogicObject {

class BattleCard;

// The registry and factory of the buffs on the battle screen, one for the process: every
// buff created and not yet destroyed, in creation order.
class BuffManager {
 public:
  std::vector<std::shared_ptr<Buff>> buffList;

  static BuffManager* GetMe();
  // A playing buff with the id and value for the card; null for a null card, and null with
  // an error line when the Buff table has no row for the id.
  std::shared_ptr<Buff> CreateBuff(int32_t id, int32_t value, BattleCard* owner);
  // Stops the buff's animation and forgets it; null, or a buff already destroyed, changes
  // nothing further.
  void DestroyBuff(const std::shared_ptr<Buff>& buff);
  // End of the battle scene: destroys whatever is left.
  void OnDestroy();
};

}  // namespace Games::LogicObject
