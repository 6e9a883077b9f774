/*
 * Drives a checkbox controller with taps and direct messages and checks which named message
 * reaches a separate receiver. The fixture keeps the receiver, which records what it hears, on one
 * object and the controller on another, so the recorded list shows what was forwarded. A test that
 * wants a checkbox adds it before AddController, because the frame stepped there runs Start and
 * usesDelegate is read straight after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/UICheckBoxController.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/test/World.h"
#include "ngui/UICheckbox.h"

namespace {

// Records the messages the controller forwards, with the object they carry.
class Settings : public eng::Script<Settings> {
 public:
  // The names bound here have to match the ones AddController gives the controller, or nothing
  // would be recorded.
  static void Messages(eng::MessageTable<Settings>& t) {
    t.On("MusicOn", &Settings::MusicOn);
    t.On("MusicOff", &Settings::MusicOff);
  }
  void MusicOn(eng::Ref<eng::GameObject> from) { heard.push_back("on from " + from->name()); }
  void MusicOff(eng::Ref<eng::GameObject> from) { heard.push_back("off from " + from->name()); }
  std::vector<std::string> heard;
};

class CheckBoxControllerTest : public ::testing::Test {
 protected:
  CheckBoxControllerTest() {
    settings = eng::GameObject::Create("Settings")->AddComponent<Settings>();
    box = eng::GameObject::Create("Music");
    box->AddComponent<eng::BoxCollider>();
  }
  eng::Ref<UICheckBoxController> AddController() {
    auto c = box->AddComponent<UICheckBoxController>();
    c->eventReceiver = settings->gameObject();
    c->functionNameOn = "MusicOn";
    c->functionNameOff = "MusicOff";
    world.Step();  // Start
    return c;
  }

  eng::test::World world;
  eng::Ref<Settings> settings;
  eng::Ref<eng::GameObject> box;
};

TEST_F(CheckBoxControllerTest, EachChangeIsReportedOnceThroughTheDelegate) {
  auto checkbox = box->AddComponent<UICheckbox>();
  auto controller = AddController();
  EXPECT_TRUE(controller->usesDelegate);
  world.Tap(box);
  world.Tap(box);
  // The first report is "off", so the checkbox begins checked. The second tap checks it again,
  // which makes the SetIsChecked(true) below a repeat.
  EXPECT_EQ(settings->heard, (std::vector<std::string>{"off from Music", "on from Music"}));
  checkbox->SetIsChecked(true);
  EXPECT_EQ(settings->heard.size(), 2u) << "no change, no report";
}

TEST_F(CheckBoxControllerTest, WithoutACheckboxTheMessageIsForwarded) {
  auto controller = AddController();
  EXPECT_FALSE(controller->usesDelegate);
  box->SendMessage(UICheckBoxController::kActivateMessage, true);
  EXPECT_EQ(settings->heard, (std::vector<std::string>{"on from Music"}));
}

TEST_F(CheckBoxControllerTest, ADisabledControllerOrAMissingReceiverForwardsNothing) {
  box->AddComponent<UICheckbox>();
  auto controller = AddController();
  controller->SetEnabled(false);
  world.Tap(box);
  // Enabled again so that only the empty receiver can explain the silence after the second tap.
  controller->SetEnabled(true);
  controller->eventReceiver = {};
  world.Tap(box);
  EXPECT_TRUE(settings->heard.empty());
}

}  // namespace
