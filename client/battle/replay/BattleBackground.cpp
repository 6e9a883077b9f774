/*
 * Places the stage background for the current fight, hangs its three sprites and scrolls it down.
 * Start picks the stage once, so outside ranked fights SetSubCopyID has to come before it.
 * MoveFast, MoveSlow and Stop set the state that Move reads when a caller passes the elapsed time;
 * Update just holds the floor.
 */
#include "battle/replay/BattleBackground.h"

#include <cmath>
#include <string>

#include "battle/BattleArtPaths.h"
#include "battle/replay/BattlePlayer.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dSprite.h"
#include "tk2d/tk2dSpriteCollectionData.h"

using QvGame::Table::TableManager;

void BattleBackground::Start() {
  // Without a player roundIndex keeps its value, 1 by default, and the background stays at its own
  // height.
  if (auto player = BattlePlayer::Find()) roundIndex = player->roundIndex;
  auto t = transform();
  eng::Vector3 p = t->localPosition();
  if (roundIndex == 2) p.y = kSecondFightY;
  if (roundIndex == 3) p.y = kThirdFightY;
  t->SetLocalPosition(p);

  const auto* row = TableManager::GetCopydetailByID(ChooseStage());
  // Still needed after ChooseStage, which returns the fallback stage without checking that it has
  // a row.
  if (!row) {
    eng::Debug::LogError("no stage row for the battle background");
    return;
  }
  const std::string path = std::string(BattleArtPaths::SceneCollectionPrefix) + row->get_SceneLib() +
                           std::string(BattleArtPaths::SceneCollectionSuffix);
  collection = eng::Resources::Load<tk2dSpriteCollectionData>(path);
  if (!collection) {
    eng::Debug::LogError("background collection '" + row->get_SceneLib() + "' cannot be loaded");
    return;
  }
  for (size_t i = 0; i < spriteObjects.size(); ++i) {
    if (!spriteObjects[i]) continue;
    // A SceneName of "cave" asks for "cave_far", "cave_mid" and "cave_near".
    const int id = collection->GetSpriteIdByName(row->get_SceneName() + std::string(SpriteSuffixes[i]));
    tk2dSprite::AddComponent(spriteObjects[i], collection, id);
  }
}

int32_t BattleBackground::ChooseStage() {
  if (Games::CharacterLogic::Obj_MyselfPlayer::GetMe()->isPVPBattle) {
    // Bounded: a table without rows in the range would otherwise keep the scene from starting.
    for (int draw = 0; draw < kMaxStageDraws; ++draw) {
      // Both ends can be drawn; an id without a row costs one draw and the loop tries again.
      const int32_t id = eng::Random::RangeInclusive(1, kLastDrawnStage);
      if (TableManager::GetCopydetailByID(id)) return id;
    }
    eng::Debug::LogError("no stage drawn for the ranked background in " + std::to_string(kMaxStageDraws) +
                         " draws; stage " + std::to_string(kFallbackStage) + " is shown");
    return kFallbackStage;
  }
  if (!TableManager::GetCopydetailByID(subCopyId)) {
    eng::Debug::LogError("stage " + std::to_string(subCopyId) + " has no row; the background of stage " +
                         std::to_string(kFallbackStage) + " is shown");
    // The fallback is stored, so subCopyId names the stage really shown from here on.
    subCopyId = kFallbackStage;
  }
  return subCopyId;
}

void BattleBackground::Update() {
  auto t = transform();
  eng::Vector3 p = t->localPosition();
  // One step of Move can pass the floor: from -1239, a fast step of 0.1 s gives -1270, and this
  // brings it back to -1240.
  if (p.y < kFloorY) {
    p.y = kFloorY;
    t->SetLocalPosition(p);
  }
}

void BattleBackground::OnDestroy() { collection.reset(); }

void BattleBackground::SetSubCopyID(int32_t id) {
  subCopyId = id;
  if (!TableManager::GetCopydetailByID(id)) eng::Debug::LogError("stage " + std::to_string(id) + " has no row");
}

void BattleBackground::Move(float dt) {
  if (!moving) return;
  auto t = transform();
  eng::Vector3 p = t->localPosition();
  if (!(p.y > kFloorY)) return;
  // Dropping the fraction keeps y whole: from -420, a fast step of 0.02 s gives -426.2, stored as
  // -426.
  p.y = std::trunc(p.y - speed * dt);
  t->SetLocalPosition(p);
}

void BattleBackground::MoveFast() {
  moving = true;
  speed = fastSpeed;
}

void BattleBackground::MoveSlow() {
  moving = true;
  speed = slowSpeed;
}

// Keeps the position reached; the speed goes back to slow.
void BattleBackground::Stop() {
  moving = false;
  speed = slowSpeed;
}
