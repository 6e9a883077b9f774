/*
 * Builds three scenes in code as small object trees. Register gives the engine one callback per
 * scene name, and each callback starts with the camera. The login and main scenes then share
 * AddUIRoot and hang their own root below it, with a window root inside for the logic component to
 * use.
 */
#include "core/roots/CoreScenes.h"

#include "core/HUDFPS.h"
#include "core/LogoController.h"
#include "core/SceneNames.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MainUILogic.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scenes.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UIRoot.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/world/IAPHelper.h"
#include "screens/world/WorldPrefabs.h"

namespace {
// The tagged UI root with the tutorial's anchor; the scene's root goes under it.
eng::Ref<eng::GameObject> AddUIRoot() {
  auto uiRoot = eng::GameObject::Create(CoreScenes::UIRootName);
  uiRoot->SetTag(CoreScenes::UIRootTag);
  // The anchor is created together with the root, so both menu scenes have it before their own
  // logic is added.
  eng::GameObject::Create(CoreScenes::GuideAnchorName)->transform()->SetParent(uiRoot->transform(), false);
  return uiRoot;
}

void AddMainCamera() {
  auto camera = eng::GameObject::Create(CoreScenes::CameraName);
  camera->SetTag(eng::Camera::kMainCameraTag);
  camera->AddComponent<eng::Camera>();
}
}  // namespace

// The callbacks capture nothing and create their objects anew on each run, so no reference to a
// scene's objects is kept here.
void CoreScenes::Register() {
  // The widget layer knows the battle scene only by the name the game gives it.
  UIRoot::SetBattleSceneName(SceneNames::BattleScene);
  eng::Scenes::Register(SceneNames::StartScene, [] {
    AddMainCamera();
    eng::GameObject::Create(LogoName)->AddComponent<LogoController>();
  });
  eng::Scenes::Register(SceneNames::LoginScene, [] {
    AddMainCamera();
    auto uiRoot = AddUIRoot();
    auto fps = eng::GameObject::Create(FpsLabelName);
    fps->transform()->SetParent(uiRoot->transform(), false);
    // The label goes on first so that the object already has it when HUDFPS is added.
    fps->AddComponent<UILabel>();
    fps->AddComponent<HUDFPS>();
    auto root = eng::GameObject::Create(LoginRootName);
    root->transform()->SetParent(uiRoot->transform(), false);
    auto windows = eng::GameObject::Create(WindowRootName);
    windows->transform()->SetParent(root->transform(), false);
    // The window root exists beforehand but is assigned only after AddComponent returns, so code
    // that runs while LoginLogic is being added cannot count on windowRoot.
    root->AddComponent<LoginLogic>()->windowRoot = windows;
  });
  eng::Scenes::Register(SceneNames::MainScene, [] {
    AddMainCamera();
    auto uiRoot = AddUIRoot();
    // The formation drag reads the widget root's height.
    uiRoot->AddComponent<UIRoot>();
    auto root = eng::GameObject::Create(std::string(MainUILogic::kRootName));
    root->transform()->SetParent(uiRoot->transform(), false);
    auto windows = eng::GameObject::Create(WindowRootName);
    windows->transform()->SetParent(root->transform(), false);
    auto bar = eng::GameObject::Create(MainBarName);
    bar->transform()->SetParent(root->transform(), false);
    bar->SetTag(std::string(Games::CharacterLogic::Obj_MyselfPlayer::MainWindowTag));
    // The bar is tagged and filled before MainUILogic is added, so the logic receives a finished
    // bar. Its two fields are likewise set only after AddComponent returns.
    WorldPrefabs::BuildMainBar(bar);
    auto logic = root->AddComponent<MainUILogic>();
    logic->windowRoot = windows;
    logic->mainBar = bar;
    // The App Store channel, and the frame update of every channel's order.
    root->AddComponent<IAPHelper>();
  });
}
