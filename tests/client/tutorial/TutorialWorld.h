#pragma once
#include <string>

#include "../core/CoreTestWorld.h"
#include "battle/BattleScenes.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/LanguageManger.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/MediaPrefabs.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Prefabs.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tutorial/GuideManager.h"
#include "tutorial/GuidePlayer.h"
#include "tutorial/TutorialPrefabs.h"

// The core world with the tutorial's windows and the battle scene placeholder; the tables are
// the built-in samples, the player model and the tutorial state fresh.
class TutorialWorld : public CoreTestWorld {
 public:
  TutorialWorld() {
    QvGame::Table::TableManager::ResetAll();
    BoxManager::ResetForTests();
    LanguageManger::ResetForTests();
    MainUILogic::ResetForTests();
    LoginLogic::ResetForTests();
    Games::CharacterLogic::Obj_MyselfPlayer::ReleaseMe();
    MediaPrefabs::Register();
    BattleScenes::Register();
    TutorialPrefabs::Register();
    // The pictures the starting cards and the guide's speakers show.
    for (const char* card : {"1008", "1012", "1016", "1190"})
      for (const char* kind : {"body_", "img_", "heti_"})
        StandInAssets::RegisterCardPicture(kind + std::string(card), 64, 64);
    StandInAssets::RegisterCardPicture(std::string(GuidePlayer::kGuidePictureName), 64, 64);
  }
  ~TutorialWorld() { QvGame::Table::TableManager::ResetAll(); }

  // The main scene of a player past the tutorial, with its main window open.
  void BootMainScene() {
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
    Boot(SceneNames::MainScene);
    Step();
  }
  static eng::Ref<MainUILogic> MainRoot() {
    const auto go = eng::GameObject::Find(MainUILogic::kRootName);
    return go ? go->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  }
  // A window prefab built and placed in the scene, as the login root does.
  static eng::Ref<eng::GameObject> Open(const std::string& windowName) {
    return eng::Object::Instantiate(eng::Prefabs::Find(WindowPrefabs::PathOf(windowName)));
  }
};
