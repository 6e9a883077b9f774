#include "GameRegistry.h"

#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/screens/BattleScreensPrefabs.h"
#include "core/roots/BoxManager.h"
#include "core/roots/BoxPrefabs.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "player/login/LoginPrefabs.h"
#include "screens/cards/CardsPrefabs.h"
#include "screens/lottery/LotteryPrefabs.h"
#include "screens/world/WorldPrefabs.h"
#include "tutorial/TutorialPrefabs.h"

void GameRegistry::Register() {
  CoreScenes::Register();
  BattleScenes::Register();
  StandInAssets::RegisterCore();
  StandInAssets::RegisterSounds();
  StandInAssets::RegisterNamedByTables();
  BattleStandInAssets::Register();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  MediaPrefabs::Register();
  LoginPrefabs::Register();
  BattleHudPrefabs::Register();
  TutorialPrefabs::Register();
  WorldPrefabs::Register();
  CardsPrefabs::Register();
  LotteryPrefabs::Register();
  BattleScreensPrefabs::Register();
  // The stand-in art above reads tables on its own and logs what it cannot read; from here on
  // a damaged built-in table is told to the player.
  BoxManager::WatchBuiltInTables();
}
