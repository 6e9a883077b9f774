/*
 * Sends simulated touches through the test world to a button under a window and compares the
 * messages that arrive with an expected list. Handlers append to one vector, so a single
 * comparison covers which messages came and in what order. The fixture makes a new world and
 * button for each test.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Script.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

class Button : public eng::Script<Button> {
 public:
  static void Messages(eng::MessageTable<Button>& t) {
    t.On("OnPress", &Button::OnPress);
    t.On("OnDrag", &Button::OnDrag);
    t.On("OnClick", &Button::OnClick);
  }
  void OnPress(bool down) { events.push_back(down ? "press" : "release"); }
  // Keeps the x part alone, cut to a whole number: a drag of {3, 0} is recorded as "drag 3".
  void OnDrag(eng::Vector2 d) { events.push_back("drag " + std::to_string(static_cast<int>(d.x))); }
  void OnClick() { events.push_back("click"); }
  std::vector<std::string> events;
};

class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    auto window = eng::GameObject::Create("Window");
    auto go = eng::GameObject::Create("Buy");
    go->transform()->SetParent(window->transform());
    button = go->AddComponent<Button>();
    collider = go->AddComponent<eng::BoxCollider>();
  }
  // Declared before the handles, so it exists when the constructor body creates objects and is
  // destroyed after them.
  eng::test::World world;
  eng::Ref<Button> button;
  eng::Ref<eng::BoxCollider> collider;
};

TEST_F(InputTest, ATapPressesReleasesAndClicks) {
  EXPECT_TRUE(world.Tap("Window/Buy"));
  EXPECT_EQ(button->events, (std::vector<std::string>{"press", "release", "click"}));
}

TEST_F(InputTest, TouchesReachOnlyActiveObjectsWithAnEnabledCollider) {
  collider->SetEnabled(false);
  EXPECT_FALSE(world.Tap("Window/Buy"));
  collider->SetEnabled(true);
  auto window = eng::GameObject::Find("Window");
  window->SetActive(false);
  EXPECT_FALSE(world.Tap("Window/Buy"));
  window->SetActive(true);
  eng::Object::Destroy(collider);
  // Destruction waits for the frame, so the collider is gone only after this step.
  world.Step();
  EXPECT_FALSE(world.Tap(button->gameObject()));
  EXPECT_TRUE(button->events.empty());
}

TEST_F(InputTest, ADragBeyondTheThresholdIsNoClick) {
  ASSERT_TRUE(world.Press("Window/Buy", {100, 100}));
  world.Drag({3, 0});
  world.Drag({30, 0});
  world.Release({133, 100});
  EXPECT_EQ(button->events, (std::vector<std::string>{"press", "drag 3", "drag 30", "release"}));
  // The sum of both drags, 3 + 30, still readable after the release.
  EXPECT_EQ(eng::TouchInput::current().totalDelta, (eng::Vector2{33, 0}));

  button->events.clear();
  world.Press("Window/Buy");
  world.Drag({2, 0});  // a small wobble is still a tap
  world.Release();
  EXPECT_EQ(button->events, (std::vector<std::string>{"press", "drag 2", "release", "click"}));
}

}  // namespace
