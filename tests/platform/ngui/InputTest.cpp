/*
 * Checks how simulated touches and hovers reach NGUI objects, and how UIInput bounds and masks its
 * text. In the first half UICamera acts on a button inside a window, and the fixture's listener
 * turns each callback into a line in events, so order and absence can both be compared.
 * UIButtonMessage and hover are heard by a Receiver script, through messages sent by name. The
 * second half sets text on input fields and compares what they keep, show and dump, counted in
 * UTF-16 units for the bound and in characters for the mask.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Utf16.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/HierarchyDump.h"
#include "engine/Script.h"
#include "engine/Transform.h"
#include "engine/test/World.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UICamera.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIInput.h"

namespace {

// Records what reaches it by name.
class Receiver : public eng::Script<Receiver> {
 public:
  // Messages are found by these names, so a handler left out of the table would not be called by
  // name.
  static void Messages(eng::MessageTable<Receiver>& t) {
    t.On("OnBuy", &Receiver::OnBuy);
    t.On("OnHover", &Receiver::OnHover);
  }
  // Records the sender's name, which shows that the message carries the button's object and not
  // the receiver's. The sender must not be null.
  void OnBuy(eng::Ref<eng::GameObject> sender) { calls.push_back("buy from " + sender->name()); }
  void OnHover(bool over) { calls.push_back(over ? "hover" : "leave"); }
  std::vector<std::string> calls;
};

class UIInputTest : public ::testing::Test {
 protected:
  UIInputTest() {
    window = eng::GameObject::Create("Window");
    button = eng::GameObject::Create("Buy");
    button->transform()->SetParent(window->transform());
    // The collider is kept because the button can be touched only while it has an enabled one.
    collider = button->AddComponent<eng::BoxCollider>();
    listener = UIEventListener::Get(button);
    // Press, release, click and drag all write to the same list, which is what lets a test check
    // their order against each other.
    listener->onClick += [this](eng::Ref<eng::GameObject> go) { events.push_back("click " + go->name()); };
    listener->onPress += [this](eng::Ref<eng::GameObject> go, bool down) {
      events.push_back((down ? "press " : "release ") + go->name());
    };
    listener->onDrag += [this](eng::Ref<eng::GameObject>, eng::Vector2 d) {
      // Only the whole part of x is recorded, so drags in these tests use whole numbers.
      events.push_back("drag " + std::to_string(static_cast<int>(d.x)));
    };
  }
  eng::test::World world;
  eng::Ref<eng::GameObject> window, button;
  eng::Ref<eng::BoxCollider> collider;
  eng::Ref<UIEventListener> listener;
  std::vector<std::string> events;
};

TEST_F(UIInputTest, ATapReachesOnlyAnActiveObjectWithAnEnabledCollider) {
  EXPECT_TRUE(UICamera::Tap("Window/Buy"));
  EXPECT_EQ(events, (std::vector<std::string>{"press Buy", "release Buy", "click Buy"}));

  // Each case switches one precondition off (false) and back on (true).
  const std::vector<std::pair<const char*, std::function<void(bool)>>> cases = {
      {"disabled collider", [this](bool on) { collider->SetEnabled(on); }},
      {"inactive parent", [this](bool on) { window->SetActive(on); }},
      {"inactive object", [this](bool on) { button->SetActive(on); }},
  };
  // Each round restores its precondition before the next, so a refusal can only come from the one
  // switched off.
  for (const auto& [what, set] : cases) {
    events.clear();
    set(false);
    EXPECT_FALSE(UICamera::Tap(button)) << what;
    EXPECT_FALSE(UICamera::Hover(button, true)) << what;
    EXPECT_TRUE(events.empty()) << what;
    set(true);
  }

  // No collider at all, and an object that is gone.
  auto label = eng::GameObject::Create("Label");
  // The listener shows that a missing collider alone stops the tap: the label would have reported
  // a click.
  UIEventListener::Get(label)->onClick += [this](eng::Ref<eng::GameObject>) { events.push_back("label"); };
  EXPECT_FALSE(UICamera::Tap(label));
  EXPECT_FALSE(UICamera::Tap("Window/Nothing"));
  eng::Object::Destroy(button);
  // A step passes after Destroy, and then the reference still held in button must be refused
  // rather than followed.
  world.Step();
  EXPECT_FALSE(UICamera::Tap(button));
  EXPECT_TRUE(events.empty());
}

TEST_F(UIInputTest, ADragSendsItsDeltasAndNoClick) {
  ASSERT_TRUE(UICamera::Press("Window/Buy", {100, 50}));
  UICamera::Drag({30, 0});
  UICamera::Drag({-5, 0});
  // The deltas add up, 30 - 5 = 25, which agrees with the release point: 100 + 25 = 125.
  EXPECT_EQ(UICamera::currentTouch().totalDelta, (eng::Vector2{25, 0}));
  EXPECT_EQ(UICamera::currentTouch().pressed, button);
  UICamera::Release({125, 50});
  // The release is still reported after a drag, but the movement keeps it from counting as a
  // click.
  EXPECT_EQ(events, (std::vector<std::string>{"press Buy", "drag 30", "drag -5", "release Buy"}));
  EXPECT_FALSE(UICamera::Drag({1, 0})) << "nothing is pressed any more";
}

TEST_F(UIInputTest, ListenerDelegatesAreMulticastAndRemovable) {
  int second = 0;
  // Held in a variable so that the very handler that was added can be given to -= later.
  UIEventListener::VoidDelegate::Handler counter = [&second](eng::Ref<eng::GameObject>) { ++second; };
  listener->onClick += counter;
  EXPECT_EQ(UIEventListener::Get(button), listener) << "one listener per object";
  UICamera::Tap(button);
  listener->onClick -= counter;
  UICamera::Tap(button);
  // The added handler heard only the first tap, while the fixture's own handler heard both, so
  // removing one leaves the other in place.
  EXPECT_EQ(second, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "click Buy"), 2);
}

TEST_F(UIInputTest, AButtonMessageSendsItsFunctionWithItsOwnObjectWhileEnabled) {
  auto shop = eng::GameObject::Create("Shop");
  auto receiver = shop->AddComponent<Receiver>();
  auto message = button->AddComponent<UIButtonMessage>();
  message->target = shop;
  message->functionName = "OnBuy";
  UICamera::Tap(button);
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"buy from Buy"}));

  message->SetEnabled(false);
  UICamera::Tap(button);
  // The count stays at one, so a disabled component sends nothing although the tap itself still
  // reaches the button.
  EXPECT_EQ(receiver->calls.size(), 1u);

  // Without a target it messages its own object; a press trigger fires on the press only.
  auto own = button->AddComponent<Receiver>();
  message->SetEnabled(true);
  // The first receiver sits on the shop and the new one on the button, so own hears the message
  // only if it falls back to the component's own object.
  message->target = nullptr;
  message->trigger = UIButtonMessage::Trigger::OnPress;
  UICamera::Press(button);
  UICamera::Release();
  // One entry for a press and a release shows that the release sends nothing under this trigger.
  EXPECT_EQ(own->calls, (std::vector<std::string>{"buy from Buy"}));
}

TEST_F(UIInputTest, HoverReachesTheObjectByPath) {
  auto receiver = button->AddComponent<Receiver>();
  EXPECT_TRUE(UICamera::Hover("Window/Buy", true));
  // Hovering works by object as well as by path, and the flag tells entering from leaving.
  EXPECT_TRUE(UICamera::Hover(button, false));
  EXPECT_EQ(receiver->calls, (std::vector<std::string>{"hover", "leave"}));
}

// The dump is what the run command prints: a password field shows one mark a character there.
TEST_F(UIInputTest, APasswordFieldIsDumpedMasked) {
  auto name = eng::GameObject::Create("Name")->AddComponent<UIInput>();
  auto password = eng::GameObject::Create("Password")->AddComponent<UIInput>();
  name->transform()->SetParent(window->transform());
  password->transform()->SetParent(window->transform());
  password->isPassword = true;
  name->SetText("hero");
  // The é takes two bytes, so this is seven bytes but six characters, and the dump must show six
  // marks.
  password->SetText("s3cr\xc3\xa9t");
  const std::string dump = eng::HierarchyDump::Dump(window);
  EXPECT_NE(dump.find("text=\"hero\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("text=\"******\" password"), std::string::npos) << dump;
  // The mask belongs to the dump only: the text must not leak there, while text() still returns it
  // whole.
  EXPECT_EQ(dump.find("s3cr"), std::string::npos) << dump;
  EXPECT_EQ(password->text(), "s3cr\xc3\xa9t");
}

// A bounded field keeps at most its bound in UTF-16 units and never cuts a character in two.
TEST_F(UIInputTest, ABoundedFieldCutsTextBetweenWholeCharacters) {
  auto input = eng::GameObject::Create("Field")->AddComponent<UIInput>();
  const std::string smile = "\xF0\x9F\x98\x80";  // outside the basic plane: two units
  struct Case {
    int32_t limit;
    std::string typed, kept;
  };
  // Joined from two literals because a b straight after \x80 would be read as another hex digit of
  // the escape.
  const std::string stray = std::string("a\x80\x80") + "b";
  // A limit of 0 means no bound. With 3, "abéé" keeps one é, since é is one unit though two bytes.
  // With 3, "ab" and the smile would need 4 units, so the smile goes entirely and only 2 units
  // remain; with 4 it fits and the c after it is dropped.
  for (const Case& c : std::vector<Case>{
           {0, std::string(100000, 'a'), std::string(100000, 'a')},
           {4, "abcd", "abcd"},
           {4, "abcde", "abcd"},
           {3, "ab\xC3\xA9\xC3\xA9", "ab\xC3\xA9"},
           {3, "ab" + smile, "ab"},
           {4, "ab" + smile + "c", "ab" + smile},
           // Stray continuation bytes count a unit each, as the forms and the server count them.
           {2, stray, "a\x80"},
           {4, stray, stray},
           {32, std::string(100000, 'x'), std::string(32, 'x')},
       }) {
    input->characterLimit = c.limit;
    // A text fits exactly when the cut would take nothing from it, so the answer follows from the
    // two columns.
    EXPECT_EQ(input->Fits(c.typed), c.typed == c.kept) << c.limit << " " << c.typed.size();
    input->SetText(c.typed);
    EXPECT_EQ(input->text(), c.kept) << c.limit << " " << c.typed.size();
  }
}

// The field keeps exactly what the forms and the game server accept: its cut and its fit are
// base::Utf16's on any bytes, so a malformed text is neither cut shorter nor kept longer.
TEST_F(UIInputTest, TheBoundCountsMalformedTextAsTheFormsAndTheServerDo) {
  auto input = eng::GameObject::Create("Field")->AddComponent<UIInput>();
  struct Case {
    const char* label;
    std::string text;
  };
  // There is no column for expected results, because they are worked out by base::Utf16 in the
  // loop below. The label names the failing case, as the bytes themselves would not print
  // readably.
  const Case cases[] = {
      {"lone continuation bytes", std::string("a\x80\x80") + "b"},
      {"a two-byte sequence cut at the end", "ab\xC3"},
      {"a three-byte sequence cut inside", std::string("a\xE5\x90") + "b"},
      {"a four-byte sequence cut at the end", "\xF0\x9F\x98"},
      {"overlong two-byte forms", "\xC0\xAF\xC1\xBF"},
      {"an overlong three-byte form", "\xE0\x80\xAF"},
      {"a surrogate pair written in UTF-8", "\xED\xA0\x80\xED\xB0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
      {"a five-byte form", "\xF8\x88\x80\x80\x80"},
      {"bytes no sequence starts with, then a whole character", "\xFF\xFE\xF0\x9F\x98\x80"},
  };
  for (const auto& [label, text] : cases) {
    const size_t units = base::Utf16::Units(text);
    // Starts at 1 because 0 would lift the bound, and goes one past the text's own length so that
    // too small, exact and roomy bounds are all tried.
    for (size_t limit = 1; limit <= units + 1; ++limit) {
      SCOPED_TRACE(std::string(label) + ", bound " + std::to_string(limit));
      input->characterLimit = static_cast<int32_t>(limit);
      EXPECT_EQ(input->Fits(text), units <= limit);
      // The full text is set anew for each bound, so an earlier, shorter cut does not carry over.
      input->SetText(text);
      EXPECT_EQ(input->text(), base::Utf16::Within(text, limit));
    }
  }
  // A password shows a mark for each character so read: a stray byte is one of its own.
  input->characterLimit = 0;
  input->isPassword = true;
  // Eight bytes and five UTF-16 units, but four characters: é, the stray byte, z and the smile.
  // Marks counted by bytes or units would come out longer.
  input->SetText("\xC3\xA9\x80z\xF0\x9F\x98\x80");
  EXPECT_EQ(input->shownText(), "****");
}

}  // namespace
