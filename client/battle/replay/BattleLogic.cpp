/*
 * Start tolerates a missing box, and OnReturnMainUI loads the main scene without telling the
 * server that the fight is over.
 */
#include "battle/replay/BattleLogic.h"

#include "core/SceneNames.h"
#include "core/roots/GameManager.h"
#include "engine/GameObject.h"

void BattleLogic::Start() {
  if (auto stale = eng::GameObject::Find(StaleObjectName)) eng::Object::Destroy(stale);
}

void BattleLogic::OnReturnMainUI() { GameManager::get_Instance()->LoadLevel(SceneNames::MainScene); }
