/*
 * Tests two ways to call a component: by message name through per-class tables, and through
 * delegates holding bound handlers. SendMessage looks up the name on an object's components, fits
 * the argument to the method's parameter and calls it, or logs what went wrong. The receivers
 * append to one shared list, which shows who was called and in what order.
 */
#include <gtest/gtest.h>

#include "engine/BoxCollider.h"
#include "engine/Delegate.h"
#include "engine/Script.h"
#include "engine/test/World.h"

namespace {

// Shared by the receiver classes and the test bodies, so the fixture empties it before each test.
std::vector<std::string> heard;

class Root : public eng::Script<Root> {
 public:
  static void Messages(eng::MessageTable<Root>& t) {
    t.On("ReturnToMainUI", &Root::ReturnToMainUI);
    t.On("OnSelectAssistWindowDone", &Root::OnSelectAssistWindowDone);
    t.On("ShowStaticNotice", &Root::ShowStaticNotice);
    t.On("SetScale", &Root::SetScale);
    t.On("Collider", &Root::Collider);
  }
  void ReturnToMainUI() { heard.push_back("root:ReturnToMainUI"); }
  void OnSelectAssistWindowDone(bool ok) { heard.push_back(std::string("root:assist ") + (ok ? "yes" : "no")); }
  void ShowStaticNotice(int id) { heard.push_back("root:notice " + std::to_string(id)); }
  void SetScale(float s) { heard.push_back("root:scale " + std::to_string(s)); }
  void Collider(eng::Ref<eng::BoxCollider> c) { heard.push_back(c ? "root:collider" : "root:no collider"); }
};

// A derived class keeps its base's entries and overrides one by name.
class SpecialRoot : public eng::Script<SpecialRoot, Root> {
 public:
  // Lists just the entry that differs; the others come from Root, named as base in the second
  // template argument. The message name is a plain key, so the method behind it may be called
  // something else.
  static void Messages(eng::MessageTable<SpecialRoot>& t) { t.On("ReturnToMainUI", &SpecialRoot::Back); }
  void Back() { heard.push_back("special:ReturnToMainUI"); }
};

class Bar : public eng::Script<Bar> {
 public:
  static void Messages(eng::MessageTable<Bar>& t) { t.On("ReturnToMainUI", &Bar::Refresh); }
  void Refresh() { heard.push_back("bar:ReturnToMainUI"); }
};

class MessagingTest : public ::testing::Test {
 protected:
  MessagingTest() { heard.clear(); }
  eng::test::World world;
};

TEST_F(MessagingTest, SendMessageReachesEveryComponentThatHasTheMethod) {
  auto go = eng::GameObject::Create("MainUI");
  go->AddComponent<Root>();
  auto bar = go->AddComponent<Bar>();
  bar->SetEnabled(false);  // disabled components still receive messages
  // The methods take no parameter, so the argument is dropped without an error.
  go->SendMessage("ReturnToMainUI", std::string("ignored argument"));
  EXPECT_EQ(heard, (std::vector<std::string>{"root:ReturnToMainUI", "bar:ReturnToMainUI"}));
}

TEST_F(MessagingTest, ArgumentsConvertToTheParameterOrAreReported) {
  auto go = eng::GameObject::Create("MainUI");
  go->AddComponent<Root>();
  auto collider = go->AddComponent<eng::BoxCollider>();
  go->SendMessage("OnSelectAssistWindowDone", true);
  go->SendMessage("ShowStaticNotice", 7);
  go->SendMessage("SetScale", 2);  // int widens to float
  // Passed as a handle to the base class; it is narrowed to the BoxCollider handle the method
  // takes.
  go->SendMessage("Collider", eng::Ref<eng::Component>(collider));
  // std::to_string prints a float with six decimals, hence "2.000000".
  EXPECT_EQ(heard,
            (std::vector<std::string>{"root:assist yes", "root:notice 7", "root:scale 2.000000", "root:collider"}));
  world.ExpectLog(eng::LogType::Error, "does not fit");
  // Text is not parsed into a number: "7" is refused for an int, though the int 7 was accepted
  // above.
  go->SendMessage("ShowStaticNotice", std::string("7"));
  go->SendMessage("ShowStaticNotice");  // a parameter, but no argument
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "does not fit"), 2u);
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(MessagingTest, MissingReceiversAndInactiveObjects) {
  auto go = eng::GameObject::Create("MainUI");
  go->AddComponent<Root>();
  world.ExpectLog(eng::LogType::Error, "'resetPanel' has no receiver");
  go->SendMessage("resetPanel");
  // The same unknown name as before, but with the option that accepts this, so the error count
  // stays at 1.
  go->SendMessage("resetPanel", {}, eng::SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "no receiver"), 1u);
  go->SetActive(false);
  // An inactive object gets a warning in the log and its method is not called.
  go->SendMessage("ReturnToMainUI");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "inactive object"), 1u);
}

TEST_F(MessagingTest, DerivedTablesInheritAndOverrideByName) {
  auto go = eng::GameObject::Create("Special");
  go->AddComponent<SpecialRoot>();
  go->SendMessage("ReturnToMainUI");
  go->SendMessage("ShowStaticNotice", 3);
  EXPECT_EQ(heard, (std::vector<std::string>{"special:ReturnToMainUI", "root:notice 3"}));
}

class Listener : public eng::Script<Listener> {
 public:
  void OnClick(int n) { heard.push_back(name() + " " + std::to_string(n)); }
};

TEST_F(MessagingTest, DelegatesInvokeASnapshotAndKnowTheirHandlers) {
  eng::Delegate<void(int)> onClick;
  auto a = eng::GameObject::Create("a")->AddComponent<Listener>();
  auto b = eng::GameObject::Create("b")->AddComponent<Listener>();
  // Held in a variable so that adding, counting and removing all refer to the same handler.
  eng::Delegate<void(int)>::Handler late = [&](int n) { heard.push_back("late " + std::to_string(n)); };
  // The first handler removes b and adds another: neither change affects this call.
  onClick += [&](int n) {
    heard.push_back("first " + std::to_string(n));
    // A newly bound handler equals an earlier one with the same object and method, so no copy has
    // to be kept for removal.
    onClick -= eng::Bind(b.get(), &Listener::OnClick);
    onClick += late;
  };
  onClick += eng::Bind(a.get(), &Listener::OnClick);
  onClick += eng::Bind(b.get(), &Listener::OnClick);
  EXPECT_TRUE(onClick.Contains(eng::Bind(a.get(), &Listener::OnClick)));
  onClick(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "a 1", "b 1"}));

  heard.clear();
  eng::Object::Destroy(a);
  world.Step();
  // After call 1 the list is first, a, late. This call adds a second late, which waits for the
  // next call, so "late 2" is heard once while the count becomes 2.
  onClick(2);  // a is gone: skipped; the late handler added during call 1 runs now
  EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
  EXPECT_EQ(onClick.Count(late), 2u);
  // Removes one occurrence, not both: 2 becomes 1.
  onClick.Remove(late);
  EXPECT_EQ(onClick.Count(late), 1u);

  onClick.Set(eng::Bind(b.get(), &Listener::OnClick));  // replaces every earlier handler
  heard.clear();
  onClick(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"b 3"}));
}

TEST_F(MessagingTest, AThrowingHandlerDoesNotStopTheOthers) {
  eng::Delegate<void()> done;
  int calls = 0;
  // Added first, so the counter below shows that the call goes on past the throw.
  done += [] { throw std::runtime_error("handler broke"); };
  done += [&] { ++calls; };
  world.ExpectLog(eng::LogType::Exception, "handler broke");
  done();
  EXPECT_EQ(calls, 1);
}

}  // namespace
