#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/field/Buff.h"

namespace Games::LogicObject {

class BattleCard;

// The registry of the buffs on the battle screen, one for the process.
class BuffManager {
 public:
  std::vector<std::shared_ptr<Buff>> buffList;

  static BuffManager* GetMe();
  // A buff with the id and value for the card; null (error line) when the Buff table has no
  // row for the id.
  std::shared_ptr<Buff> CreateBuff(int32_t id, int32_t value, BattleCard* card);
  void DestroyBuff(const std::shared_ptr<Buff>& buff);
  // End of the battle scene.
  void OnDestroy();
};

}  // namespace Games::LogicObject
