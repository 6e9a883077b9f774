/*
 * Creates buffs, starts their animation and shares ownership of them until they are destroyed
 * singly or together at the end of the scene.
 */
#include "battle/field/BuffManager.h"

#include <algorithm>
#include <string>

#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "tables/TableManager.h"

namespace Games::LogicObject {

BuffManager* BuffManager::GetMe() {
  static BuffManager* manager = [] {
    // Allocated and not deleted, so the reset hook can use the pointer for the life of the
    // process. The hook empties the list without calling Destroy on the buffs.
    auto* m = new BuffManager();
    eng::OnReset([m] { m->buffList.clear(); });
    return m;
  }();
  return manager;
}

std::shared_ptr<Buff> BuffManager::CreateBuff(int32_t id, int32_t value, BattleCard* owner) {
  if (!owner) return nullptr;
  if (!QvGame::Table::TableManager::GetBuffByID(id)) {
    eng::Debug::LogError("Table file " + QvGame::Table::Tab_Buff::GetInstanceFile() + " has no row " +
                         std::to_string(id) + "; the card goes on without that buff");
    return nullptr;
  }
  auto buff = std::make_shared<Buff>(id, value, owner);
  buff->Play();
  // A buff whose animation could not start is listed like the others.
  buffList.push_back(buff);
  return buff;
}

void BuffManager::DestroyBuff(const std::shared_ptr<Buff>& buff) {
  if (!buff) return;
  buff->Destroy();
  buffList.erase(std::remove(buffList.begin(), buffList.end(), buff), buffList.end());
}

void BuffManager::OnDestroy() {
  // Works on a copy, so the loop stays valid even if buffList changes while a buff is being
  // destroyed.
  const auto left = buffList;
  for (const auto& buff : left) buff->Destroy();
  buffList.clear();
  eng::Resources::UnloadUnusedAssets();
}

}  // namespace Games::LogicObject
