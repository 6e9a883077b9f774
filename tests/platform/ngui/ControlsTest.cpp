/*
 * Checks that the NGUI controls report a change of value once and stay silent when nothing
 * changes. Delegates and messages to the Settings script write to one shared journal, so a
 * comparison covers both the number of reports and their order. UICamera::Tap stands for the user,
 * and the setters for code. The scroll bar and slider are checked for clamping as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/test/World.h"
#include "ngui/UICamera.h"
#include "ngui/UICheckbox.h"
#include "ngui/UIPopupList.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISlider.h"

namespace {

// A function-local static, reachable from script handlers and from delegates that capture nothing.
// It outlives each test, so the fixture clears it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Settings : public eng::Script<Settings> {
 public:
  static void Messages(eng::MessageTable<Settings>& t) {
    t.On("OnActivate", &Settings::OnActivate);
    t.On("OnServerChange", &Settings::OnServerChange);
  }
  void OnActivate(bool on) { Journal().push_back(on ? "message on" : "message off"); }
  void OnServerChange(std::string name) {
    Journal().push_back("message " + name);
    // The popup already holds this name when the message arrives, so the call must count as no
    // change; otherwise it would send the message again without end. popup must be set before the
    // first message.
    popup->SetSelection(name);  // handlers set the selection themselves
  }
  eng::Ref<UIPopupList> popup;
};

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() { Journal().clear(); }
  eng::test::World world;
};

TEST_F(ControlsTest, ACheckboxReportsEachChangeOnceDelegateFirst) {
  auto go = eng::GameObject::Create("Music");
  go->AddComponent<eng::BoxCollider>();
  auto box = go->AddComponent<UICheckbox>();
  go->AddComponent<Settings>();
  box->onStateChange += [](bool on) { Journal().push_back(on ? "delegate on" : "delegate off"); };
  ASSERT_TRUE(box->isChecked());

  // The box starts checked, so this tap turns it off, the setter then repeats off, and the second
  // tap turns it on: two changes, each heard by the delegate and then by the message. No receiver
  // is set, so the message goes to the checkbox's own object.
  UICamera::Tap(go);
  box->SetIsChecked(false);  // no change, no report
  UICamera::Tap(go);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"delegate off", "message off", "delegate on", "message on"}));

  Journal().clear();
  box->SetEnabled(false);
  UICamera::Tap(go);
  EXPECT_TRUE(box->isChecked()) << "a disabled checkbox cannot be toggled";
  box->SetIsChecked(false);  // code may still set it
  EXPECT_EQ(Journal(), (std::vector<std::string>{"delegate off", "message off"}));
}

TEST_F(ControlsTest, ACheckboxMessagesItsReceiverAndWakesSilentlyInItsStartingState) {
  auto panel = eng::GameObject::Create("Panel");
  panel->AddComponent<Settings>();
  auto go = eng::GameObject::Create("Sound");
  // Made inactive before the component is added, so that the checkbox has not woken when its state
  // is set.
  go->SetActive(false);
  auto box = go->AddComponent<UICheckbox>();
  box->eventReceiver = panel;
  box->SetIsChecked(false);  // before it wakes: the starting state
  go->SetActive(true);
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(Journal().empty());
  box->SetIsChecked(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"message on"}));
}

TEST_F(ControlsTest, APopupListNotifiesOnlyOnAChange) {
  auto go = eng::GameObject::Create("Servers");
  auto popup = go->AddComponent<UIPopupList>();
  auto settings = go->AddComponent<Settings>();
  settings->popup = popup;
  popup->items = {"North", "South"};
  popup->eventReceiver = go;
  popup->functionName = "OnServerChange";
  popup->onSelectionChange += [](std::string s) { Journal().push_back("delegate " + s); };

  popup->SetSelection("North");
  popup->SetSelection("North");
  popup->SetSelection("South");
  // Clearing the selection is a change like any other and is reported with an empty name.
  popup->SetSelection("");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"delegate North", "message North", "delegate South", "message South",
                                                 "delegate ", "message "}));
  EXPECT_EQ(popup->selection(), "");
}

TEST_F(ControlsTest, ScrollBarAndSliderValuesStayExactWithinZeroToOne) {
  auto go = eng::GameObject::Create("List");
  auto bar = go->AddComponent<UIScrollBar>();
  int changes = 0;
  bar->onChange += [&changes](eng::Ref<UIScrollBar>) { ++changes; };
  // Pairs of value set and value expected, covering both ends, beyond both ends, an exact inner
  // value and NaN, which must become 0 because it would fail any ordinary range comparison.
  const float cases[][2] = {{1.0f, 1.0f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {NAN, 0.0f}};
  for (const auto& c : cases) {
    bar->SetValue(c[0]);
    EXPECT_EQ(bar->value(), c[1]) << c[0];
  }
  // Of five settings, 1.5 is clamped to the 1 already held, and the other four each change the
  // value, the last from 0.25 to 0.
  EXPECT_EQ(changes, 4) << "1 -> 1 (clamped) is no change";
  bar->SetAlpha(0.0f);
  EXPECT_EQ(bar->alpha(), 0.0f);

  auto slider = go->AddComponent<UISlider>();
  // The slider starts full, so the first two cases leave it as it is.
  EXPECT_EQ(slider->sliderValue(), 1.0f);
  for (const auto& c : cases) {
    slider->SetSliderValue(c[0]);
    EXPECT_EQ(slider->sliderValue(), c[1]) << c[0];
  }
}

}  // namespace
