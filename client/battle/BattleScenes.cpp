#include "battle/BattleScenes.h"

#include "core/SceneNames.h"
#include "engine/Scenes.h"

void BattleScenes::Register() {
  if (eng::Scenes::Has(SceneNames::BattleScene)) return;
  // An empty scene until the replay's roots (driver and battle logic) are built into it.
  eng::Scenes::Register(SceneNames::BattleScene, [] {});
}
