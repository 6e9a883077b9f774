#include "battle/field/BuffManager.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "tables/TableManager.h"

namespace Games::LogicObject {

BuffManager* BuffManager::GetMe() {
  static BuffManager manager;
  return &manager;
}

std::shared_ptr<Buff> BuffManager::CreateBuff(int32_t id, int32_t value, BattleCard* card) {
  if (!QvGame::Table::TableManager::GetBuffByID(id)) {
    eng::Debug::LogError("no Buff row " + std::to_string(id));
    return nullptr;
  }
  auto buff = std::make_shared<Buff>(id, value, card);
  buffList.push_back(buff);
  return buff;
}

void BuffManager::DestroyBuff(const std::shared_ptr<Buff>& buff) {
  if (!buff) return;
  buff->owner = nullptr;
  buffList.erase(std::remove(buffList.begin(), buffList.end(), buff), buffList.end());
}

void BuffManager::OnDestroy() {
  for (auto& buff : buffList) buff->owner = nullptr;
  buffList.clear();
}

}  // namespace Games::LogicObject
