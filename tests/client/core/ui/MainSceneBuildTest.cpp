#include <gtest/gtest.h>

#include <string>

#include "CoreUiWorld.h"
#include "core/SceneNames.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

class MainSceneBuildTest : public ::testing::Test {
 protected:
  MainSceneBuildTest() {
    MainUILogic::ResetForTests();
    LoginLogic::ResetForTests();
    CoreScenes::Register();
    StandInAssets::RegisterSounds();
    GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  }
  static eng::Ref<MainUILogic> Root() {
    auto go = eng::GameObject::Find(MainUILogic::kRootName);
    return go ? go->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
  }
  CoreUiWorld world;
};

TEST_F(MainSceneBuildTest, LoadLevelFromTheLoginSceneLandsOnTheMainWindow) {
  world.Boot(SceneNames::LoginScene);
  world.Step();
  GameManager::get_Instance()->LoadLevel(SceneNames::MainScene);
  ASSERT_TRUE(world.RunUntil([] { return eng::Application::loadedLevelName() == SceneNames::MainScene; }));
  world.Step();

  EXPECT_FALSE(eng::GameObject::Find(CoreScenes::LoginRootName));
  auto logic = Root();
  ASSERT_TRUE(logic);
  EXPECT_EQ(logic->getCurrentWindowIndex(), MainUILogic::ChildIndex::Main);
  ASSERT_TRUE(logic->windowRoot);
  EXPECT_EQ(logic->windowRoot->transform()->parent(), logic->transform());
  auto main = logic->getController(MainUILogic::ChildIndex::Main);
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->activeInHierarchy());
  EXPECT_EQ(main->transform()->parent(), logic->windowRoot->transform());
  // Screens reach the bar by its tag; the root sends it the bar messages: one object.
  ASSERT_TRUE(logic->mainBar);
  EXPECT_EQ(eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag), logic->mainBar);
  // Pop-ups and the notice page go under the scene's main camera.
  EXPECT_TRUE(eng::Camera::main());
  // The loading pop-up of the switch does not stay over the main screen.
  EXPECT_FALSE(CoreUiWorld::OpenBox());
}

}  // namespace
