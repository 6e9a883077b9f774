/*
 * Extends the tutorial world so that tests can work with the main screen: the constructor
 * registers prefabs and placeholder art, and the static helpers then look up what is on show. The
 * helpers keep no state of their own. They search the live scene on each call and give an empty
 * Ref or a fixed string when something is absent, so a test can call them before a screen has
 * opened.
 */
#pragma once
#include "../../tutorial/TutorialWorld.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "ngui/UIAtlas.h"
#include "ngui/UILabel.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"
#include "screens/world/WorldPrefabs.h"

// The tutorial's world with the main screen's bars, team tab and pickers.
class WorldScreensWorld : public TutorialWorld {
 public:
  WorldScreensWorld() {
    WorldPrefabs::Register();
    // Both flags are static and outlive a world, so they are cleared here to keep one test's
    // values out of the next.
    MainController::flashWuLinOn = false;
    MainController::flashLunJianOn = false;
    std::vector<UIAtlas::Sprite> heads;
    // The head atlas and body pictures the Appearance rows name.
    for (const int id :
         {1001, 1002, 1003, 1004, 1008, 1009, 1012, 1016, 1020, 1021, 1190, 1388, 1389, 1390, 1391, 2001}) {
      heads.push_back({"head_" + std::to_string(id), 82, 82});
      StandInAssets::RegisterCardPicture("body_" + std::to_string(id), 64, 64);
    }
    eng::Resources::Register(std::string(ResourceManager::CardAtlasFolder) + kHeadAtlas,
                             std::make_shared<UIAtlas>(kHeadAtlas, std::move(heads)));
  }
  static constexpr const char* kHeadAtlas = "HeadAtlas1";

  static eng::Ref<MainController> Bar() {
    const auto go = eng::GameObject::Find(std::string(CoreScenes::MainBarName));
    return go ? go->GetComponent<MainController>() : eng::Ref<MainController>();
  }
  static eng::Ref<TeamController> Team() {
    const auto root = MainRoot();
    // Reads whichever window sits in the Main child slot, so the result is empty when that window
    // carries no TeamController.
    const auto window = root ? root->getController(MainUILogic::ChildIndex::Main) : eng::Ref<eng::GameObject>();
    return window ? window->GetComponent<TeamController>() : eng::Ref<TeamController>();
  }
  static std::string Text(const eng::Ref<eng::GameObject>& go) {
    const auto label = go ? go->GetComponent<UILabel>() : eng::Ref<UILabel>();
    return label ? label->text() : std::string("<none>");
  }
  static std::string Text(const eng::Ref<UILabel>& label) { return label ? label->text() : std::string("<none>"); }
  static std::string OpenBoxText() {
    const auto box = BoxManager::getCurrentBox();
    if (!box) return {};
    const auto c = box->GetComponent<MessageBoxController>();
    return c && c->textLabel ? Text(c->textLabel) : std::string();
  }
};
