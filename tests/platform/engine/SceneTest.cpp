/*
 * Runs the engine frame by frame through a test world and checks when scripts wake, when scenes
 * switch, what lookups find, how transforms compose and how prefabs are instantiated. The fixtures
 * register scenes and prefabs whose scripts either write to the shared journal or record what they
 * saw in Awake. A test then boots a scene or creates objects, steps frames where it needs them,
 * and compares the journal or the surviving objects with the expected result. Order matters
 * throughout: journal comparisons are exact, so a test clears earlier events when it wants only
 * those of one switch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

#include "Probe.h"
#include "engine/Application.h"
#include "engine/AsyncOperation.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Reset.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/TextAsset.h"
#include "engine/Transform.h"
#include "engine/test/World.h"

namespace {

using enginetest::Journal;
using enginetest::Probe;
using Events = std::vector<std::string>;

// Records what the scene name was when it woke.
struct SceneReader : eng::Script<SceneReader> {
  std::string sawScene;
  eng::Ref<eng::GameObject> wired;
  // Awake copies the state of wired at that moment, so this is true only if waking was held back
  // until the builder had assigned wired.
  bool wiredAtAwake = false;
  void Awake() override {
    sawScene = eng::Application::loadedLevelName();
    wiredAtAwake = static_cast<bool>(wired);
  }
};

// Calls a scene entry from its Update, as a game script would, and records what it saw.
struct LoaderScript : eng::Script<LoaderScript> {
  std::function<void()> onUpdate;
  void Update() override {
    // An empty std::function throws when called, so a loader without a callback has to be skipped.
    if (onUpdate) onUpdate();
  }
};

// Classes enough that component lookups must share what they remember about classes: every
// third one derives from Marked.
struct Marked : eng::Script<Marked> {};
// The conditional picks the base class: Numbered<3> derives from Marked, Numbered<4> directly from
// MonoBehaviour.
template <int N>
struct Numbered : eng::Script<Numbered<N>, std::conditional_t<N % 3 == 0, Marked, eng::MonoBehaviour>> {};
// The comma fold runs left to right, so components are added in ascending N and the highest number
// ends up last. The lookup test relies on that order.
template <int... N>
void AddNumbered(eng::GameObject& go, std::integer_sequence<int, N...>) {
  (go.AddComponent<Numbered<N>>(), ...);
}

// The components of go that are a T, as dynamic_cast tells them.
template <class T>
std::vector<eng::Component*> CastOnEach(const eng::GameObject& go) {
  // Kept in the order of components(), since the results are compared as whole vectors.
  std::vector<eng::Component*> out;
  for (const auto& c : go.components())
    if (dynamic_cast<T*>(c.get())) out.push_back(c.get());
  return out;
}
// Reduces typed refs to plain component pointers, so a lookup result can be compared directly with
// what CastOnEach returns.
template <class T>
std::vector<eng::Component*> Looked(const std::vector<eng::Ref<T>>& found) {
  std::vector<eng::Component*> out;
  for (const auto& r : found) out.push_back(r.get());
  return out;
}

class SceneTest : public ::testing::Test {
 protected:
  // The journal is a function-local static that outlives a test, so it is emptied here. The world
  // member is built before this body runs, so the scenes are registered while it already exists.
  SceneTest() {
    Journal().clear();
    eng::Scenes::Register("Login", [] {
      auto root = eng::GameObject::Create("LoginRoot");
      root->AddComponent<Probe>();
      auto reader = root->AddComponent<SceneReader>();
      reader->wired = eng::GameObject::Create("Wired");  // wired after the component was added
    });
    eng::Scenes::Register("Main", [] { eng::GameObject::Create("MainRoot")->AddComponent<Probe>(); });
  }
  eng::test::World world;
};

TEST_F(SceneTest, ASceneWakesAfterItsBuilderWiredIt) {
  world.Boot("Login");
  auto reader = eng::Object::FindObjectOfType<SceneReader>();
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->sawScene, "Login");
  EXPECT_TRUE(reader->wiredAtAwake);
  // Start is absent because no frame has been stepped yet. Wired carries no Probe and so leaves no
  // entry.
  EXPECT_EQ(Journal(), (Events{"LoginRoot.Awake", "LoginRoot.OnEnable"}));
}

TEST_F(SceneTest, LoadLevelSwitchesAtTheEndOfTheFrameLastRequestWinsPersistentSurvive) {
  world.Boot("Login");
  auto keeper = eng::GameObject::Create("Keeper");
  auto keeperProbe = keeper->AddComponent<Probe>();
  eng::Object::DontDestroyOnLoad(keeper);
  world.Step();
  // Drops the wake and Start entries of the first frame, leaving only the events of the switch to
  // compare.
  Journal().clear();

  eng::Application::LoadLevel("Nowhere");  // refused, the scene stays
  world.ExpectLog(eng::LogType::Error, "'Nowhere' is not registered");
  eng::Application::LoadLevel("Login");
  eng::Application::LoadLevel("Main");
  // Neither accepted request has touched the objects yet; the swap waits for the Step below.
  EXPECT_TRUE(eng::GameObject::Find("LoginRoot"));
  world.Step();
  EXPECT_EQ(eng::Application::loadedLevelName(), "Main");
  EXPECT_FALSE(eng::GameObject::Find("LoginRoot"));
  EXPECT_TRUE(eng::GameObject::Find("MainRoot"));
  EXPECT_TRUE(keeper);
  // The old scene is torn down completely before the new one wakes. Keeper adds nothing, as it is
  // neither disabled nor destroyed, and MainRoot has no Start yet because it arrived at the end of
  // the frame.
  EXPECT_EQ(Journal(), (Events{"LoginRoot.OnDisable", "LoginRoot.OnDestroy", "MainRoot.Awake", "MainRoot.OnEnable"}));
  world.Step();
  // One update for each of the three Steps, including the one in which the scene was switched.
  EXPECT_EQ(keeperProbe->updates, 3);  // the persistent object keeps updating
}

TEST_F(SceneTest, TheLoadedNameChangesAtTheLoadCallTheSceneAtTheEndOfTheFrame) {
  world.Boot("Login");
  std::string nameAfterCall;
  bool oldRootStillThere = false;
  auto loader = eng::GameObject::Find("LoginRoot")->AddComponent<LoaderScript>();
  // The callback writes to locals by reference, which works because it runs inside the Step below
  // while they are still in scope.
  loader->onUpdate = [&] {
    eng::Application::LoadLevel("Main");
    nameAfterCall = eng::Application::loadedLevelName();
    oldRootStillThere = static_cast<bool>(eng::GameObject::Find("LoginRoot"));
  };
  world.Step();
  EXPECT_EQ(nameAfterCall, "Main");
  EXPECT_TRUE(oldRootStillThere);
  EXPECT_TRUE(eng::GameObject::Find("MainRoot"));
  EXPECT_FALSE(eng::GameObject::Find("LoginRoot"));
}

TEST_F(SceneTest, EntriesThatChangeTheFrameLoopsListsRefuseACallFromInsideAFrame) {
  world.Boot("Login");
  // Starts as true, so the false expected later proves that the callback ran and the load was
  // refused.
  bool loaded = true;
  auto loader = eng::GameObject::Find("LoginRoot")->AddComponent<LoaderScript>();
  loader->onUpdate = [&] {
    loaded = eng::Engine::LoadSceneNow("Main");
    eng::ResetEngine();
  };
  // Both errors are announced before the Step because they are logged during it, one for each
  // refused call in the callback.
  world.ExpectLog(eng::LogType::Error, "use Application::LoadLevel");
  world.ExpectLog(eng::LogType::Error, "reset it between frames");
  world.Step();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(eng::Application::loadedLevelName(), "Login");
  EXPECT_TRUE(eng::GameObject::Find("LoginRoot"));
  EXPECT_FALSE(eng::GameObject::Find("MainRoot"));
  // Between frames the same call works.
  loader->onUpdate = nullptr;
  EXPECT_TRUE(eng::Engine::LoadSceneNow("Main"));
  EXPECT_TRUE(eng::GameObject::Find("MainRoot"));
}

TEST_F(SceneTest, AsyncLoadKeepsTheOldSceneRunningUntilItIsDone) {
  world.Boot("Login");
  auto root = eng::GameObject::Find("LoginRoot")->GetComponent<Probe>();
  world.Step();
  // With two frames set, the first Step leaves the operation unfinished and the second completes
  // it and switches the scene.
  eng::Application::SetAsyncLoadFrames(2);
  auto op = eng::Application::LoadLevelAsync("Main");
  world.Step();
  EXPECT_FALSE(op->isDone());
  // Unlike LoadLevel, the asynchronous load leaves the loaded name alone until the switch itself.
  EXPECT_EQ(eng::Application::loadedLevelName(), "Login");
  world.Step();
  EXPECT_TRUE(op->isDone());
  // The ref taken from the old scene reads as null once its object is destroyed.
  EXPECT_EQ(root.get(), nullptr);
  EXPECT_EQ(eng::Application::loadedLevelName(), "Main");
  // Here these are the boot into Login and the switch to Main.
  EXPECT_EQ(eng::Resources::sweepCount(), 2);  // one per scene switch
}

TEST_F(SceneTest, FindSeesActiveObjectsOnlyTransformFindSeesInactiveChildren) {
  auto cam = eng::GameObject::Create("Camera");
  cam->SetTag(eng::Camera::kMainCameraTag);
  auto camera = cam->AddComponent<eng::Camera>();
  auto grid = eng::GameObject::Create("Grid");
  grid->transform()->SetParent(cam->transform());
  auto item = eng::GameObject::Create("7");
  item->transform()->SetParent(grid->transform());
  EXPECT_EQ(eng::Camera::main(), camera);
  EXPECT_EQ(eng::GameObject::Find("Camera/Grid/7"), item);
  EXPECT_EQ(eng::GameObject::Find("7"), item);
  // Only Grid is switched off, yet item below it disappears from Find too, by path and by bare
  // name.
  grid->SetActive(false);
  EXPECT_FALSE(eng::GameObject::Find("Camera/Grid/7"));
  EXPECT_FALSE(eng::GameObject::Find("7"));
  // The path is relative to the camera's transform, so it starts at Grid and not at Camera.
  EXPECT_EQ(cam->transform()->Find("Grid/7")->gameObject(), item);
  // Hierarchy order; inactive branches only when asked for.
  auto label = eng::GameObject::Create("Label");
  label->transform()->SetParent(cam->transform());
  item->AddComponent<eng::BoxCollider>();
  label->AddComponent<eng::BoxCollider>();
  cam->AddComponent<eng::BoxCollider>();
  // The camera's own collider counts along with the label's; the item's is left out because Grid
  // is inactive.
  EXPECT_EQ(cam->GetComponentsInChildren<eng::BoxCollider>().size(), 2u);
  auto all = cam->GetComponentsInChildren<eng::BoxCollider>(true);
  ASSERT_EQ(all.size(), 3u);
  // Depth first: Camera, then Grid's branch with item, then Label, which was attached after Grid.
  // The order in which the colliders were added plays no part.
  EXPECT_EQ(all[1]->gameObject(), item);
  EXPECT_EQ(all[2]->gameObject(), label);
  // Across roots, in their order; the inactive branch left out.
  auto other = eng::GameObject::Create("Other");
  other->AddComponent<eng::BoxCollider>();
  const auto found = eng::Object::FindObjectsOfType<eng::BoxCollider>();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->gameObject(), cam);
  EXPECT_EQ(found[1]->gameObject(), label);
  EXPECT_EQ(found[2]->gameObject(), other);
  // Switching off the object hides its camera from main() and its tag from FindWithTag.
  cam->SetActive(false);
  EXPECT_FALSE(eng::Camera::main());
  EXPECT_FALSE(eng::GameObject::FindWithTag(eng::Camera::kMainCameraTag));
}

TEST_F(SceneTest, LookupsByClassOrBaseAgreeWithTheCastWhateverClassesCameBefore) {
  auto all = eng::GameObject::Create("All");
  AddNumbered(*all, std::make_integer_sequence<int, 48>());
  auto child = eng::GameObject::Create("Child");
  child->transform()->SetParent(all->transform());
  child->AddComponent<Numbered<3>>();
  child->AddComponent<eng::BoxCollider>();
  const auto marked = CastOnEach<Marked>(*all);
  // The multiples of three from 0 to 45 make 16.
  ASSERT_EQ(marked.size(), 16u);
  // Twice, other lookups between, so that each meets answers the others left.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Looked(all->GetComponents<Marked>()), marked);
    EXPECT_EQ(Looked(all->GetComponents<eng::MonoBehaviour>()), CastOnEach<eng::MonoBehaviour>(*all));
    // Numbered<47> was added last, so it must be the final component.
    EXPECT_EQ(all->GetComponent<Numbered<47>>().get(), all->components().back().get());
    EXPECT_FALSE(all->GetComponent<eng::BoxCollider>());
    // Numbered<48> also derives from Marked but was never added, so sharing a base with present
    // components must not count as a match.
    EXPECT_FALSE(all->GetComponent<Numbered<48>>());
    EXPECT_EQ(child->GetComponent<Marked>().get(), child->GetComponent<Numbered<3>>().get());
    // The child holds Numbered<3>, a sibling class under Marked, which must not answer for
    // Numbered<0>.
    EXPECT_FALSE(child->GetComponent<Numbered<0>>());
    EXPECT_EQ(all->GetComponentInChildren<eng::BoxCollider>()->gameObject(), child);
    // The 16 on All itself plus Numbered<3> on the child.
    EXPECT_EQ(all->GetComponentsInChildren<Marked>().size(), 17u);
    // The last marked component is Numbered<45>, the highest multiple of three below 48.
    EXPECT_EQ(eng::Object::FindObjectOfType<Numbered<45>>().get(), marked.back());
  }
}

TEST_F(SceneTest, WorldPlacementComposesThroughParents) {
  auto parent = eng::GameObject::Create("P");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalScale({2, 2, 1});
  parent->transform()->SetLocalRotation(eng::Quaternion::AngleAxis(90, eng::Vector3::forward()));
  auto child = eng::GameObject::Create("C");
  // Passing false keeps the local values instead of the world placement, so the child takes on the
  // parent's turn and scale.
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->SetLocalPosition({1, 0, -600});
  const eng::Vector3 world_pos = child->transform()->position();
  // Scale, then turn, then move: (1, 0, -600) scaled by (2, 2, 1) is (2, 0, -600), turned 90
  // degrees about z it is (0, 2, -600), and moved by 10 along x it is (10, 2, -600).
  EXPECT_NEAR(world_pos.x, 10.0f, 1e-4);
  EXPECT_NEAR(world_pos.y, 2.0f, 1e-4);
  EXPECT_NEAR(world_pos.z, -600.0f, 1e-4);
  child->transform()->SetParent(nullptr);  // keeps its world placement
  // Without a parent, local and world position are the same, so y is the 2 worked out above.
  EXPECT_NEAR(child->transform()->localPosition().y, 2.0f, 1e-4);
  // So does a move under another turned and scaled parent, two levels down.
  auto other = eng::GameObject::Create("O");
  other->transform()->SetLocalPosition({-4, 1, 0});
  other->transform()->SetLocalScale({0.5f, 4, 1});
  other->transform()->SetLocalRotation(eng::Quaternion::AngleAxis(30, eng::Vector3::forward()));
  auto holder = eng::GameObject::Create("H");
  holder->transform()->SetParent(other->transform(), false);
  holder->transform()->SetLocalPosition({3, 0, 0});
  holder->transform()->SetLocalRotation(eng::Quaternion::AngleAxis(45, eng::Vector3::forward()));
  // Set while the child has no parent, so 10 degrees and scale 2 are also its world values, which
  // the next SetParent has to preserve.
  child->transform()->SetLocalRotation(eng::Quaternion::AngleAxis(10, eng::Vector3::forward()));
  child->transform()->SetLocalScale({2, 2, 1});
  child->transform()->SetParent(holder->transform());
  const eng::Vector3 kept = child->transform()->position();
  EXPECT_NEAR(kept.x, 10.0f, 1e-3);
  EXPECT_NEAR(kept.y, 2.0f, 1e-3);
  EXPECT_NEAR(kept.z, -600.0f, 1e-3);
  // The two parents turn by 30 + 45 = 75 degrees together, yet the child's world angle stays at
  // 10.
  EXPECT_NEAR(child->transform()->rotation().zAngle(), 10.0f, 1e-3);
  EXPECT_NEAR(child->transform()->lossyScale().x, 2.0f, 1e-3);
  // A parent inside its own tree is refused.
  world.ExpectLog(eng::LogType::Error, "own descendant");
  // This move is legal and takes the child out of holder; only the next call would close a loop,
  // and it must leave the hierarchy as it was.
  child->transform()->SetParent(parent->transform());
  parent->transform()->SetParent(child->transform());
  EXPECT_EQ(child->transform()->parent(), parent->transform());
}

// The base constructor has already run, so the journal is empty and the world exists when the
// prefab is added.
class PrefabTest : public SceneTest {
 protected:
  PrefabTest() {
    eng::Prefabs::Add("PopUp/Confirm", [](eng::PrefabBuilder& b) {
      auto root = b.Root("Confirm");
      auto reader = root->AddComponent<SceneReader>();
      auto yes = b.Child(root, "Yes");
      yes->AddComponent<Probe>();
      reader->wired = yes;  // wired after both were added: nothing woke yet
    });
  }
};

TEST_F(PrefabTest, InstantiateWakesTheTreeOnlyAfterItIsWired) {
  auto asset = eng::Resources::Load("PopUp/Confirm");
  ASSERT_TRUE(asset);
  auto box = eng::Object::Instantiate(asset);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->name(), "Confirm(Clone)");
  EXPECT_TRUE(box->GetComponent<SceneReader>()->wiredAtAwake);
  // Only Yes carries a Probe; the SceneReader on the root reports through its own fields instead.
  EXPECT_EQ(Journal(), (Events{"Yes.Awake", "Yes.OnEnable"}));
  EXPECT_FALSE(box->transform()->parent());
  // The ref wired in the builder leads to this instance's own child.
  EXPECT_EQ(box->transform()->Find("Yes")->gameObject(), box->GetComponent<SceneReader>()->wired);

  EXPECT_EQ(eng::Resources::Load("PopUp/Missing"), nullptr);
  EXPECT_EQ(eng::Resources::Load<eng::TextAsset>("PopUp/Confirm"), nullptr);  // of another type
  world.ExpectLog(eng::LogType::Error, "registered twice");
  eng::Prefabs::Add("PopUp/Confirm", [](eng::PrefabBuilder& b) { b.Root("Other"); });
}

TEST_F(PrefabTest, AnInactivePrefabSleepsAndAFailingBuilderGivesNull) {
  eng::Prefabs::Add("Window/Hidden", [](eng::PrefabBuilder& b) { b.Root("Hidden")->AddComponent<Probe>(); },
                    {.active = false});
  auto hidden = eng::Object::Instantiate(eng::Resources::Load("Window/Hidden"));
  ASSERT_TRUE(hidden);
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_TRUE(Journal().empty());
  hidden->SetActive(true);
  // Activation wakes the object at once, without a Step; Start follows only in the next frame.
  EXPECT_EQ(Journal(), (Events{"Hidden(Clone).Awake", "Hidden(Clone).OnEnable"}));

  eng::Prefabs::Add("Window/Broken", [](eng::PrefabBuilder& b) {
    b.Root("Broken")->AddComponent<Probe>();
    throw std::runtime_error("no such sprite");
  });
  // The builder's exception does not reach the test: it is logged, and Instantiate returns null.
  world.ExpectLog(eng::LogType::Exception, "no such sprite");
  EXPECT_FALSE(eng::Object::Instantiate(eng::Resources::Load("Window/Broken")));
  // The frame gives any leftover of the broken tree a chance to write to the journal; only
  // Hidden's pending Start appears.
  world.Step();
  // The half-built tree never woke.
  EXPECT_EQ(Journal(), (Events{"Hidden(Clone).Awake", "Hidden(Clone).OnEnable", "Hidden(Clone).Start"}));
}

TEST_F(PrefabTest, ALiveObjectBuiltFromAPrefabCanBeCopied) {
  auto box = eng::Object::Instantiate(eng::Resources::Load("PopUp/Confirm"));
  auto yes = box->transform()->Find("Yes")->gameObject();
  // Moved after instantiation, so the position checked on the copy must come from the live object
  // and not from the prefab.
  yes->transform()->SetLocalPosition({5, 6, 0});
  auto copy = eng::Object::Instantiate(yes);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Yes(Clone)");
  EXPECT_TRUE(copy->GetComponent<Probe>());
  EXPECT_EQ(copy->transform()->position(), (eng::Vector3{5, 6, 0}));
  // The copy is Yes itself as a new root, not the Confirm tree with a Yes inside it.
  EXPECT_FALSE(copy->transform()->Find("Yes"));

  // An object made with GameObject::Create has no prefab behind it, so copying it logs an error
  // and gives null.
  world.ExpectLog(eng::LogType::Error, "not built from a prefab");
  EXPECT_FALSE(eng::Object::Instantiate(eng::GameObject::Create("Plain")));
}

}  // namespace
