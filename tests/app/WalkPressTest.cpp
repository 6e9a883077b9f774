// The walks' one press, in a test world: what a player could not press is refused with its
// reason, and nothing reaches the button. And the walk loop in the login scene.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../client/tutorial/TutorialWorld.h"
#include "ClientWorld.h"
#include "MainRoadWalk.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/LoginLogic.h"
#include "core/roots/MediaPrefabs.h"
#include "core/roots/MoskWebView.h"
#include "engine/Application.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "ngui/TouchMessages.h"
#include "protocol/net/NetworkSender.h"

namespace {

using GO = eng::Ref<eng::GameObject>;

// Counts the clicks that reach its object.
class ClickCounter : public eng::Script<ClickCounter> {
 public:
  static void Messages(eng::MessageTable<ClickCounter>& t) { t.On(touch::kOnClick, &ClickCounter::OnClick); }
  void OnClick() { ++clicks; }
  int clicks = 0;
};

class PressingWalk : public MainRoadWalk {
 public:
  explicit PressingWalk(std::ostream& out) : MainRoadWalk(out) {}
  using MainRoadWalk::Press;
};

TEST(WalkPressTest, RefusesWhatNoPlayerCouldPressAndSaysWhy) {
  struct Case {
    const char* name;
    // Sets the screen up around the button; what the walk presses.
    std::function<GO(const GO& button)> setUp;
    // The walk's failure; empty: the press goes through.
    std::string failure;
  };
  const Case cases[] = {
      {"shown and enabled", [](const GO& button) { return button; }, ""},
      {"missing", [](const GO&) { return GO(); }, "there is no ok button to press"},
      {"in a hidden window",
       [](const GO& button) {
         button->transform()->parent()->gameObject()->SetActive(false);
         return button;
       },
       "the ok button is hidden"},
      {"disabled",
       [](const GO& button) {
         button->GetComponent<eng::BoxCollider>()->SetEnabled(false);
         return button;
       },
       "the ok button is disabled"},
      {"during a request",
       [](const GO& button) {
         card_net::NetworkSender::Instance().busy = true;
         return button;
       },
       "the ok button cannot be pressed while a request is in flight"},
      {"under a pop-up",
       [](const GO& button) {
         BoxManager::showMessage("Sure?", "Shop");
         return button;
       },
       "the ok button is under the pop-up \"Sure?\""},
      {"the pop-up's own",
       [](const GO&) {
         BoxManager::showMessage("Sure?", "Shop");
         return BoxManager::getYesButton();
       },
       ""},
      {"under a web page",
       [](const GO& button) {
         MoskWebView::ShowWebView("http://127.0.0.1/notice.html");
         return button;
       },
       "the ok button is under the web page http://127.0.0.1/notice.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientWorld world;
    world.AddMainCamera();
    MediaPrefabs::Register();
    const GO window = eng::GameObject::Create("Window");
    const GO button = eng::GameObject::Create("Ok");
    button->transform()->SetParent(window->transform(), false);
    button->AddComponent<eng::BoxCollider>();
    const auto counter = button->AddComponent<ClickCounter>();
    const GO pressed = c.setUp(button);
    std::ostringstream out;
    PressingWalk walk(out);
    EXPECT_EQ(walk.Press(pressed, "ok"), c.failure.empty());
    if (c.failure.empty()) {
      EXPECT_EQ(out.str(), "  press: ok\n");
      EXPECT_EQ(walk.state(), MainRoadWalk::State::Walking);
    } else {
      EXPECT_EQ(out.str(), "walk failed: " + c.failure + "\n");
      EXPECT_EQ(walk.state(), MainRoadWalk::State::Failed);
    }
    EXPECT_EQ(counter->clicks, pressed == button && c.failure.empty() ? 1 : 0);
    MoskWebView::removeWebView();
    card_net::NetworkSender::Instance().busy = false;
  }
}

// A walk out of time names the pop-up open when it stops, not the last one it printed.
TEST(WalkPressTest, TheStopLineNamesThePopUpOpenWhenTheWalkStops) {
  ClientWorld world;
  world.AddMainCamera();
  MediaPrefabs::Register();
  std::ostringstream out;
  PressingWalk walk(out);
  BoxManager::showMessage("Sure?", "Shop");
  ASSERT_EQ(walk.AfterFrame(), MainRoadWalk::State::Walking);
  ASSERT_NE(out.str().find("pop-up: Shop: Sure?\n"), std::string::npos) << out.str();
  BoxManager::removeMessage();
  BoxManager::showMessage("Really?", "Bag");
  walk.GiveUp();
  EXPECT_NE(out.str().find("; at scene " + eng::Application::loadedLevelName() + ", pop-up \"Bag: Really?\")\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(walk.state(), MainRoadWalk::State::Failed);
}

// Two steps of the login scene: one on the story window, one on the card choice, which does not
// open.
class LoginStepsWalk : public MainRoadWalk {
 public:
  explicit LoginStepsWalk(std::ostream& out) : MainRoadWalk(out, "login") {}
  int storyTaken = 0;

 private:
  std::vector<Step> Steps() override {
    return {InLogin("read the story", LoginLogic::ChildIndex::Guide, [this] { return ++storyTaken > 0; }),
            InLogin("choose a card", LoginLogic::ChildIndex::CardChoose, [] { return true; })};
  }
};

// A login-scene step is taken on its window once no pop-up holds it, and a walk out of time
// there names the step it was at.
TEST(WalkPressTest, TakesLoginSceneStepsUnderTheLoopsRulesAndTheTimeOutNamesTheStep) {
  TutorialWorld world;
  world.Boot(SceneNames::LoginScene);
  world.Step();
  eng::GameObject::Find(CoreScenes::LoginRootName)->GetComponent<LoginLogic>()->OnGuideWindow();
  world.Step();
  std::ostringstream out;
  LoginStepsWalk walk(out);
  BoxManager::showMessage("Sure?", "Shop");
  ASSERT_EQ(walk.AfterFrame(), MainRoadWalk::State::Walking);
  EXPECT_EQ(walk.storyTaken, 0) << "a pop-up holds the step";
  BoxManager::removeMessage();
  ASSERT_EQ(walk.AfterFrame(), MainRoadWalk::State::Walking);
  ASSERT_EQ(walk.AfterFrame(), MainRoadWalk::State::Walking);
  EXPECT_EQ(walk.storyTaken, 1) << out.str();
  walk.GiveUp();
  EXPECT_NE(out.str().find("walk failed: the login walk did not reach the main screen in time (no press yet; at scene "
                           "LoginScene, window Guide; next step: choose a card)\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
