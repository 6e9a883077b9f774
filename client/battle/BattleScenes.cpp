#include "battle/BattleScenes.h"

#include "core/SceneNames.h"
#include "engine/Scenes.h"

void BattleScenes::Register() {
  if (eng::Scenes::Has(SceneNames::BattleScene)) return;
  // Placeholder: the battle scene with its replay roots replaces this empty builder.
  eng::Scenes::Register(SceneNames::BattleScene, [] {});
}
