/*
 * Runs components through frames of a test world and checks which callbacks fire, how often and in
 * what order. Probes write lines such as "A.Start" to one journal, which the tests compare with a
 * full expected list; creating, enabling and activating log at once, while starts, updates and due
 * destructions wait for world.Step(). The journal outlives a test, so the fixture empties it
 * first, and many tests empty it again after their setup to leave just the lines under test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "Probe.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

using enginetest::Journal;
using enginetest::Probe;
using Events = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { Journal().clear(); }
  eng::test::World world;
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceThenStartBeforeFirstUpdate) {
  auto go = eng::GameObject::Create("A");
  auto p = go->AddComponent<Probe>();
  EXPECT_EQ(Journal(), (Events{"A.Awake", "A.OnEnable"}));
  // Without this flag a probe counts its updates but writes no Update or LateUpdate lines, which
  // keeps the other journals short.
  p->logUpdates = true;
  world.Step();
  world.Step();
  EXPECT_EQ(Journal(),
            (Events{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectSleepsUntilActivatedAndReactivatingRunsNothing) {
  auto parent = eng::GameObject::Create("P");
  parent->SetActive(false);
  auto child = eng::GameObject::Create("C");
  // Parented before the probe is added: the child is then already inactive in the hierarchy, so
  // Awake waits. Added first, the probe would have logged Awake and OnEnable at once.
  child->transform()->SetParent(parent->transform());
  child->AddComponent<Probe>();
  world.Step();
  EXPECT_TRUE(Journal().empty());

  parent->SetActive(true);
  parent->SetActive(true);  // already active: nothing
  child->SetActive(true);   // already active: nothing
  world.Step();
  EXPECT_EQ(Journal(), (Events{"C.Awake", "C.OnEnable", "C.Start"}));

  Journal().clear();
  parent->SetActive(false);
  parent->SetActive(true);
  world.Step();
  // Deactivate-then-activate runs the enable callbacks again, but never a second Start.
  EXPECT_EQ(Journal(), (Events{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(LifecycleTest, StartRunsOnceInAComponentsLifeAndWaitsForEnabling) {
  auto go = eng::GameObject::Create("A");
  auto p = go->AddComponent<Probe>();
  // Awake and OnEnable have already run inside AddComponent; disabling before the first frame
  // holds back just Start and the updates.
  p->SetEnabled(false);
  world.Step();
  EXPECT_EQ(p->updates, 0);
  EXPECT_EQ(Journal(), (Events{"A.Awake", "A.OnEnable", "A.OnDisable"}));

  Journal().clear();
  p->SetEnabled(true);
  world.Step();
  p->SetEnabled(false);
  p->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Journal(), (Events{"A.OnEnable", "A.Start", "A.OnDisable", "A.OnEnable"}));
  // Three frames ran, but the probe was disabled during the first, so it counts two.
  EXPECT_EQ(p->updates, 2);
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentFiresDisableAndBack) {
  auto pool = eng::GameObject::Create("Pool");
  pool->SetActive(false);
  auto grid = eng::GameObject::Create("Grid");
  auto row = eng::GameObject::Create("Row");
  row->transform()->SetParent(grid->transform());
  row->AddComponent<Probe>();
  Journal().clear();

  // The row's own flag stays true throughout; what changes is the state it inherits. Moving it
  // from an active parent to an inactive one therefore fires OnDisable, and moving it back fires
  // OnEnable, with no SetActive call on the row.
  row->transform()->SetParent(pool->transform());
  EXPECT_FALSE(row->activeInHierarchy());
  EXPECT_TRUE(row->activeSelf());
  row->transform()->SetParent(grid->transform());
  EXPECT_EQ(Journal(), (Events{"Row.OnDisable", "Row.OnEnable"}));
  EXPECT_EQ(grid->transform()->childCount(), 1);
  EXPECT_EQ(pool->transform()->childCount(), 0);
}

// Switches another tree from its callbacks, as a window's hooks show or hide another.
struct Switcher : eng::Script<Switcher> {
  // Empty until the test fills it in. AddComponent runs OnEnable at once, before that can happen,
  // so both callbacks test the handle first.
  eng::Ref<eng::GameObject> other;
  void OnEnable() override {
    if (other) other->SetActive(false);
  }
  void OnDisable() override {
    if (other) other->SetActive(true);
  }
};

TEST_F(LifecycleTest, ACallbackSwitchingAnotherTreeRunsWithinTheSwitchWhichGoesOn) {
  auto window = eng::GameObject::Create("W");
  auto a = eng::GameObject::Create("A");
  a->transform()->SetParent(window->transform());
  a->AddComponent<Probe>();
  auto switcher = a->AddComponent<Switcher>();
  auto b = eng::GameObject::Create("B");
  b->transform()->SetParent(window->transform());
  b->AddComponent<Probe>();
  auto hidden = eng::GameObject::Create("C");
  // Switched off by its own flag, not through a parent, so turning the window off and on must
  // leave it asleep: no "C" line may appear in either journal.
  hidden->SetActive(false);
  hidden->transform()->SetParent(b->transform());
  hidden->AddComponent<Probe>();
  auto other = eng::GameObject::Create("X");
  other->SetActive(false);
  other->AddComponent<Probe>();
  switcher->other = other;
  Journal().clear();

  // The switch visits A first. Its Switcher activates X from within OnDisable, so X's Awake and
  // OnEnable are logged before the switch moves on to B.
  window->SetActive(false);
  EXPECT_EQ(Journal(), (Events{"A.OnDisable", "X.Awake", "X.OnEnable", "B.OnDisable"}));
  Journal().clear();
  // The same path in reverse: A's OnEnable turns X off, and X's OnDisable is logged before B is
  // enabled.
  window->SetActive(true);
  EXPECT_EQ(Journal(), (Events{"A.OnEnable", "X.OnDisable", "B.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
  EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTearsDownChildrenToo) {
  auto box = eng::GameObject::Create("Box");
  auto yes = eng::GameObject::Create("Yes");
  yes->transform()->SetParent(box->transform());
  box->AddComponent<Probe>();
  auto probe = yes->AddComponent<Probe>();
  world.Step();
  // Turned on so that an Update in the teardown frame would show in the journal; the expected list
  // has none.
  probe->logUpdates = true;
  Journal().clear();

  eng::Object::Destroy(box);
  // Still readable for the rest of the frame: a later handler reads the button's name.
  ASSERT_TRUE(yes);
  EXPECT_EQ(yes->name(), "Yes");
  EXPECT_EQ(eng::GameObject::Find("Box/Yes"), yes);
  // The whole tree is disabled before any of it is destroyed, parent before child in both rounds,
  // so an OnDestroy callback finds the entire tree already disabled.
  world.Step();
  // No Update in the frame it was torn down.
  EXPECT_EQ(Journal(), (Events{"Box.OnDisable", "Yes.OnDisable", "Box.OnDestroy", "Yes.OnDestroy"}));
  EXPECT_FALSE(box);
  EXPECT_FALSE(yes);
  EXPECT_TRUE(box == nullptr);
  // A handle to a destroyed object tests false and equals nullptr, but using it throws instead of
  // touching freed memory.
  EXPECT_THROW(yes->name(), eng::MissingReferenceException);
}

TEST_F(LifecycleTest, DelayedDestroyKeepsTheEarliestTimeAndAComponentCanGoAlone) {
  auto portrait = eng::GameObject::Create("Portrait");
  eng::Object::Destroy(portrait, 0.5f);
  eng::Object::Destroy(portrait, 0.25f);  // the earlier one wins
  eng::Object::Destroy(portrait, 1.0f);   // a later one changes nothing
  // A step lasts 1/32 s by default. Binary floats add that value exactly, so the eighth step lands
  // on 0.25 with no rounding and the boundary can be tested to the frame.
  world.Steps(7);                         // 7/32 s < 0.25 s
  EXPECT_TRUE(portrait);
  world.Step();  // 8/32 s = 0.25 s
  EXPECT_FALSE(portrait);

  auto go = eng::GameObject::Create("Host");
  auto p = go->AddComponent<Probe>();
  world.Step();
  Journal().clear();
  // Destroying a component runs its OnDisable and OnDestroy but leaves the host object alive,
  // without that component.
  eng::Object::Destroy(p);
  world.Step();
  EXPECT_EQ(Journal(), (Events{"Host.OnDisable", "Host.OnDestroy"}));
  EXPECT_FALSE(p);
  EXPECT_TRUE(go);
  EXPECT_FALSE(go->GetComponent<Probe>());
}

TEST_F(LifecycleTest, DestroyDuringTeardownOfTheSameTreeIsHarmless) {
  struct Killer : eng::Script<Killer> {
    eng::Ref<eng::GameObject> other;
    void OnDestroy() override {
      // Both calls come while the teardown of this tree is running: one names a child that is
      // already going, the other the object whose OnDestroy this is. B's callbacks must still
      // appear once each.
      Destroy(other);
      Destroy(gameObject());
    }
  };
  auto a = eng::GameObject::Create("A");
  auto b = eng::GameObject::Create("B");
  b->transform()->SetParent(a->transform());
  a->AddComponent<Killer>()->other = b;
  b->AddComponent<Probe>();
  Journal().clear();
  eng::Object::Destroy(a);
  world.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(Journal(), (Events{"B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, AnExceptionEndsOnlyTheCallbackThatThrew) {
  struct Thrower : eng::Script<Thrower> {
    int updates = 0;
    void Update() override {
      ++updates;
      throw std::runtime_error("bad table cell");
    }
  };
  struct Reacher : eng::Script<Reacher> {
    eng::Ref<eng::GameObject> gone;
    // This throws inside Start, so a failure in another callback than Update is covered too.
    void Start() override { gone->SetActive(false); }  // a handle to a destroyed object
  };
  auto gone = eng::GameObject::Create("Gone");
  eng::Object::Destroy(gone);
  world.Step();
  auto first = eng::GameObject::Create("First")->AddComponent<Thrower>();
  auto reacher = eng::GameObject::Create("Reacher")->AddComponent<Reacher>();
  reacher->gone = gone;
  auto after = eng::GameObject::Create("After")->AddComponent<Probe>();
  world.ExpectLog(eng::LogType::Exception, "bad table cell");
  world.ExpectLog(eng::LogType::Exception, "destroyed");
  world.Steps(3);
  // A throw does not disable the component: its Update is called again in each of the three
  // frames, and the probe created after it misses none.
  EXPECT_EQ(first->updates, 3);
  EXPECT_EQ(after->updates, 3);
  // One entry per frame from the Thrower. The Reacher's exception comes from Start, so its text
  // does not match "Update of".
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Exception, "Update of"), 3u);
}

struct Late : eng::Script<Late> {
  // Lower numbers run first. A probe declares no order here and falls between -10 and 10.
  static constexpr int kExecutionOrder = 10;
  void Start() override { Journal().push_back("Late.Start"); }
  void Update() override { Journal().push_back("Late.Update"); }
};
struct Early : eng::Script<Early> {
  static constexpr int kExecutionOrder = -10;
  void Start() override { Journal().push_back("Early.Start"); }
  void Update() override { Journal().push_back("Early.Update"); }
};

TEST_F(LifecycleTest, ComponentsRunInExecutionOrderThenCreationOrder) {
  // Created in the reverse of the expected order, so creation order alone would put Late first.
  // The probe's argument replaces the object's name in the journal: it logs "Mid", not "M".
  eng::GameObject::Create("L")->AddComponent<Late>();
  eng::GameObject::Create("M")->AddComponent<Probe>("Mid")->logUpdates = true;
  eng::GameObject::Create("E")->AddComponent<Early>();
  Journal().clear();
  world.Step();
  // The Start of each component comes before the first Update of any of them, and the execution
  // order holds within each pass.
  EXPECT_EQ(Journal(), (Events{"Early.Start", "Mid.Start", "Late.Start", "Early.Update", "Mid.Update", "Late.Update",
                               "Mid.LateUpdate"}));
}

TEST_F(LifecycleTest, ScriptsStartInCreationOrderWhateverOrderTheyBecameActive) {
  std::vector<eng::Ref<eng::GameObject>> holders;
  for (const char* name : {"P0", "P1", "P2"}) {
    auto holder = eng::GameObject::Create(name);
    holder->SetActive(false);
    holder->AddComponent<Probe>();
    holders.push_back(holder);
  }
  // Activated as 2, 0, 1, yet expected to start as 0, 1, 2. The clear below drops the Awake and
  // OnEnable lines, which were logged in activation order.
  holders[2]->SetActive(true);
  holders[0]->SetActive(true);
  holders[1]->SetActive(true);
  Journal().clear();
  world.Step();
  EXPECT_EQ(Journal(), (Events{"P0.Start", "P1.Start", "P2.Start"}));
}

// A Start that enables a script whose place the pass has passed defers it to the next frame;
// one ahead starts in the pass; one it wakes starts in the pass after all the others.
TEST_F(LifecycleTest, AStartPassTakesInTheScriptsItsStartsEnableAndWake) {
  struct Driver : eng::Script<Driver> {
    // The names give each probe's place relative to the Driver in creation order: behind was made
    // before it, ahead after it; stopped also comes after it but is disabled before its turn.
    eng::Ref<Probe> behind, ahead, stopped;
    void Start() override {
      Journal().push_back("Driver.Start");
      behind->SetEnabled(true);
      ahead->SetEnabled(true);
      stopped->SetEnabled(false);
      eng::GameObject::Create("Woken")->AddComponent<Probe>();
    }
  };
  auto behind = eng::GameObject::Create("Behind")->AddComponent<Probe>();
  behind->SetEnabled(false);
  auto driver = eng::GameObject::Create("Driver")->AddComponent<Driver>();
  auto ahead = eng::GameObject::Create("Ahead")->AddComponent<Probe>();
  ahead->SetEnabled(false);
  auto stopped = eng::GameObject::Create("Stopped")->AddComponent<Probe>();
  eng::GameObject::Create("L")->AddComponent<Late>();
  driver->behind = behind;
  driver->ahead = ahead;
  driver->stopped = stopped;
  Journal().clear();
  world.Step();
  // Ahead starts in this pass because its turn is still to come. Woken starts even after Late,
  // whose execution order is 10, because it joined during the pass. Behind and Stopped get no
  // Start in this frame.
  EXPECT_EQ(Journal(), (Events{"Driver.Start", "Behind.OnEnable", "Ahead.OnEnable", "Stopped.OnDisable", "Woken.Awake",
                               "Woken.OnEnable", "Ahead.Start", "Late.Start", "Woken.Start", "Late.Update"}));
  Journal().clear();
  world.Step();
  // Behind has stayed enabled, so the next frame's pass picks it up. Stopped is still disabled and
  // keeps waiting.
  EXPECT_EQ(Journal(), (Events{"Behind.Start", "Late.Update"}));
  Journal().clear();
  stopped->SetEnabled(true);
  world.Step();
  EXPECT_EQ(Journal(), (Events{"Stopped.OnEnable", "Stopped.Start", "Late.Update"}));
}

// Hooks kept private still run; the loop only skips the engine's own no-ops.
class Hidden : public eng::Script<Hidden> {
 public:
  int updates = 0, lateUpdates = 0;

 private:
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};
// The second template argument names the base class. This class declares no hooks itself, so its
// counts prove that the loop finds inherited ones.
class HiddenChild : public eng::Script<HiddenChild, Hidden> {};

TEST_F(LifecycleTest, PrivateAndInheritedHooksRun) {
  auto a = eng::GameObject::Create("A")->AddComponent<Hidden>();
  auto b = eng::GameObject::Create("B")->AddComponent<HiddenChild>();
  world.Steps(2);
  EXPECT_EQ(a->updates, 2);
  EXPECT_EQ(a->lateUpdates, 2);
  EXPECT_EQ(b->updates, 2);
  EXPECT_EQ(b->lateUpdates, 2);
}

TEST_F(LifecycleTest, ComponentsMadeDuringUpdateStartNextFrame) {
  struct Spawner : eng::Script<Spawner> {
    eng::Ref<Probe> made;
    void Update() override {
      // The handle is empty in the first frame alone, so later updates add no further probe.
      if (!made) made = gameObject()->AddComponent<Probe>("Made");
    }
  };
  auto spawner = eng::GameObject::Create("S")->AddComponent<Spawner>();
  world.Step();
  // AddComponent ran Awake and OnEnable inside the spawner's Update, but this frame's start pass
  // was already over, so there is no Start line yet.
  EXPECT_EQ(Journal(), (Events{"Made.Awake", "Made.OnEnable"}));
  EXPECT_EQ(spawner->made->updates, 0);
  world.Step();
  EXPECT_EQ(spawner->made->updates, 1);
}

TEST_F(LifecycleTest, QuitCallsOnApplicationQuitThenTearsEverythingDown) {
  auto go = eng::GameObject::Create("App");
  // Marks the object as one that survives scene changes, to show that quitting tears down even
  // those.
  eng::Object::DontDestroyOnLoad(go);
  go->AddComponent<Probe>();
  world.Step();
  Journal().clear();
  // Quit does its work within the call: the journal is complete and the handle dead with no
  // further step.
  eng::Application::Quit();
  EXPECT_TRUE(eng::Application::isQuitting());
  EXPECT_EQ(Journal(), (Events{"App.OnApplicationQuit", "App.OnDisable", "App.OnDestroy"}));
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, FramesAdvanceTheClocksWithTheTimeScale) {
  world.Step(0.25f);
  eng::Time::SetTimeScale(2.0f);
  world.Step(0.25f);
  EXPECT_EQ(eng::Time::frameCount(), 2);
  // The scale applies to game time alone: time is 0.25 × 1 + 0.25 × 2 = 0.75, while real time is
  // 0.25 + 0.25 = 0.5. These fractions are exact in binary, so comparing with EXPECT_EQ is sound.
  EXPECT_EQ(eng::Time::deltaTime(), 0.5f);
  EXPECT_EQ(eng::Time::unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(eng::Time::time(), 0.75f);
  EXPECT_EQ(eng::Time::realtimeSinceStartup(), 0.5f);
  world.ExpectLog(eng::LogType::Error, "refused time scale");
  eng::Time::SetTimeScale(-1.0f);
  // A refused scale leaves the earlier one in force.
  EXPECT_EQ(eng::Time::timeScale(), 2.0f);
  world.ExpectLog(eng::LogType::Error, "frame step refused");
  world.Step(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(eng::Time::time(), 0.75f);
  // The refused step still counts as a frame but adds no time; a NaN added to the clock would have
  // stayed in it for good.
  EXPECT_EQ(eng::Time::frameCount(), 3);
}

}  // namespace
