/*
 * Checks the frame shared by the tutorial lessons: how GuideDirector starts a step's script, how a
 * script moves through its sub-steps, and how it raises, points at and freezes parts of the
 * screen. A small probe script takes the place of a real lesson and records what the frame runs.
 * Scripts share one overlay, so much of the checking concerns cleaning up: what a run raised,
 * froze or switched on has to be put back, once, before another run begins. Several checks run a
 * frame first, because removed objects and components go away with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TutorialWorld.h"
#include "engine/BoxCollider.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UIButtonOffset.h"
#include "ngui/UIDragPanelContents.h"
#include "ngui/UIPanel.h"
#include "tutorial/GuideChoose.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideCopy1_5.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideDirector.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"
#include "tutorial/GuidePlayer.h"
#include "tutorial/GuideUpdate.h"

namespace {

using Index = MainUILogic::ChildIndex;

// A script made of the frame's building blocks, recording when each wait ended.
class ProbeScript : public GuideScript<ProbeScript> {
 public:
  static constexpr std::string_view kObjectName = "ProbeScript";
  static constexpr std::array<int32_t, 2> kTipIds{3050, 3066};

  // The window sub-step 1 waits for; a test changes it before it starts the wait.
  Index window = Index::Main;
  // Engine times, one for each finished wait, so the size tells how many waits have ended.
  std::vector<float> ended;
  // Filled by the wait: once it has ended, this holds the controller of the window that was open.
  Found found = NewFound();
  // The sub-steps in the order in which their bodies ran.
  std::vector<int32_t> ran;

  void PlayGuide(int32_t) { PlayKindA(); }
  // Sub-step 0 speaks, sub-step 1 waits for the window, and any other ends at once. Each is
  // recorded before the branch, so a run without effect still shows up in the list.
  eng::Coroutine Lesson(int32_t step) {
    ran.push_back(step);
    if (step == 0) Speak(0);
    if (step != 1) co_return;
    co_await WaitForWindow(window, found);
    ended.push_back(eng::Time::time());
  }
  static constexpr auto kBody = &ProbeScript::Lesson;
};

// A list screen that records how the frame freezes it.
class ListScreen : public eng::Script<ListScreen> {
 public:
  // One entry per call: false when the list is frozen, true when it is let go.
  std::vector<bool> calls;
  void SetPanelListEnable(bool on) { calls.push_back(on); }
};

class GuideFrameTest : public ::testing::Test {
 protected:
  GuideFrameTest() { world.BootMainScene(); }
  // Looks for the overlay below the director and gives an empty reference if it is not there, so a
  // test can assert on it instead of crashing.
  static eng::Ref<GuidePlayer> Overlay() {
    const auto director = GuideDirector::get_Instance();
    const auto overlay = director->transform()->Find(GuidePlayer::kWindowName);
    return overlay ? overlay->GetComponent<GuidePlayer>() : eng::Ref<GuidePlayer>();
  }
  TutorialWorld world;
};

// Pairs a script's name with a search for it, so that scripts of different types fit in one list.
struct Started {
  std::string name;
  std::function<eng::Ref<GuideBasic>()> find;
};

// The type is known just here; converting the found script to GuideBasic gives the searches one
// common signature.
template <class S>
Started Of() {
  return {std::string(S::kObjectName), [] { return eng::Ref<GuideBasic>(eng::Object::FindObjectOfType<S>()); }};
}

TEST_F(GuideFrameTest, TheDirectorStartsEachStepsScriptWithItsStartKind) {
  const std::vector<Started> scripts = {
      Of<GuideChoose>(),  Of<GuideLeader>(),      Of<GuideMember>(),  Of<GuideCopy1_1>(), Of<GuideCopy1_1_End>(),
      Of<GuideCopy1_2>(), Of<GuideCopy1_2_End>(), Of<GuideCopy1_3>(), Of<GuideLottery>(), Of<GuideMember2>(),
      Of<GuideCopy1_4>(), Of<GuideUpdate>(),      Of<GuideCopy1_5>(), Of<GuideGift>(),    Of<GuideCopy2_1>()};
  // The kinds differ in what they leave on the overlay: A keeps a next-step callback, B and C
  // clear it, and None leaves the overlay as the loop prepared it. B and C have the same
  // expectations here.
  enum class Kind { A, B, C, None };
  struct Case {
    int32_t step;
    int32_t sub;
    std::string script;  // empty: none
    Kind kind;
    int32_t subStepAfter;
  };
  // Sub-step 0 of steps 202 and 203 moves on to 3, while 1 stays 1. Sub-step 5 of step 202 creates
  // the script but starts nothing, so its sub-step stays 0 and the overlay stays off. The last
  // four steps have no script at all.
  const Case cases[] = {
      {100, 1, "GuideChoose", Kind::A, 1},
      {101, 1, "GuideLeader", Kind::B, 1},
      {102, 1, "GuideMember", Kind::B, 1},
      {201, 1, "GuideCopy1_1", Kind::A, 1},
      {103, 1, "GuideCopy1_1_End", Kind::A, 1},
      {202, 1, "GuideCopy1_2", Kind::C, 1},
      {202, 0, "GuideCopy1_2", Kind::C, 3},
      {202, 5, "GuideCopy1_2", Kind::None, 0},
      {104, 1, "GuideCopy1_2_End", Kind::A, 1},
      {203, 0, "GuideCopy1_3", Kind::C, 3},
      {203, 1, "GuideCopy1_3", Kind::C, 1},
      {106, 1, "GuideLottery", Kind::A, 1},
      {107, 1, "GuideMember2", Kind::B, 1},
      {108, 1, "GuideCopy1_4", Kind::B, 1},
      {109, 1, "GuideUpdate", Kind::A, 1},
      {110, 1, "GuideCopy1_5", Kind::B, 1},
      {111, 1, "GuideGift", Kind::A, 1},
      {112, 1, "GuideCopy2_1", Kind::B, 1},
      {105, 1, "", Kind::None, 0},
      {200, 1, "", Kind::None, 0},
      {900, 1, "", Kind::None, 0},
      {901, 1, "", Kind::None, 0},
  };
  const auto director = GuideDirector::get_Instance();
  const auto overlay = Overlay();
  ASSERT_TRUE(overlay);
  // The director hangs under the tagged UI root, the overlay in front of the windows.
  EXPECT_EQ(director->transform()->parent()->gameObject()->name(), CoreScenes::GuideAnchorName);
  EXPECT_EQ(overlay->transform()->localPosition(), eng::Vector3(0, 0, GuideDirector::kOverlayZ));

  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step) + " sub " + std::to_string(c.sub));
    // Each case begins with the overlay off and a dummy callback set. That way a start that shows
    // the overlay or clears the callback can be seen.
    overlay->SetPlayerActive(false);
    overlay->nextStepCallback = [] {};
    director->ShowGuide(c.step, c.sub);
    eng::Ref<GuideBasic> started;
    // The whole list is searched, so a script started in addition to the right one fails as well.
    for (const Started& s : scripts) {
      const auto found = s.find();
      EXPECT_EQ(static_cast<bool>(found), s.name == c.script) << s.name;
      if (s.name == c.script) started = found;
    }
    if (!c.script.empty()) {
      ASSERT_TRUE(started);
      EXPECT_EQ(started->subStep, c.subStepAfter);
      EXPECT_EQ(started->guidePlayer, overlay);
      // The card choice runs in the login scene and does not look for the main root.
      EXPECT_EQ(static_cast<bool>(started->mainUILogic), c.step != 100);
    }
    EXPECT_EQ(overlay->gameObject()->activeSelf(), c.kind != Kind::None);
    EXPECT_EQ(static_cast<bool>(overlay->nextStepCallback), c.kind == Kind::A || c.kind == Kind::None);
    // The script has to be gone before the next case, or the search there would find it again.
    if (started) eng::Object::Destroy(eng::Ref<eng::Object>(started->gameObject()));
    world.Step();
  }
  // A repeated Init succeeds and keeps the overlay and main root it already had.
  EXPECT_TRUE(director->Init());
  EXPECT_EQ(director->guidePlayer, overlay);
  EXPECT_EQ(director->mainUILogic, TutorialWorld::MainRoot());
}

// Starting runs sub-step 0 and leaves the counter at 1; a tap on the next button runs sub-step 1
// and leaves it at 2. Init sets the counter back to 0 on the same script object.
TEST_F(GuideFrameTest, TheNextButtonAdvancesASpeechAndASecondStartRunsFromTheBeginning) {
  const auto overlay = Overlay();
  const auto script = ProbeScript::get_Instance();
  script->Init(overlay, TutorialWorld::MainRoot());
  script->window = Index::Shop;  // never opened: the wait of sub-step 1 stays
  script->PlayGuide(1);
  EXPECT_EQ(script->subStep, 1);
  EXPECT_EQ(script->labelIndex, 1);
  EXPECT_TRUE(overlay->zhao->activeSelf());
  EXPECT_FALSE(overlay->row->activeSelf());
  EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Warning, "holds no card"), 1u);

  ASSERT_TRUE(world.Tap(overlay->zhao->transform()->Find(GuidePlayer::kNextButtonChild)->gameObject()));
  EXPECT_EQ(script->subStep, 2);
  script->Init(overlay, TutorialWorld::MainRoot());
  EXPECT_EQ(script->subStep, 0);
  EXPECT_EQ(ProbeScript::get_Instance(), script);
  // At -1 only the counter moves.
  script->subStep = -1;
  script->NextStep();
  EXPECT_EQ(script->subStep, 0);
  // The step from -1 to 0 ran no body, so the list still holds just the two runs from before.
  EXPECT_EQ(script->ran, (std::vector<int32_t>{0, 1}));
}

TEST_F(GuideFrameTest, AWaitLastsAnIntervalAndEndsOnlyOnceItsWindowIsOpen) {
  const auto script = ProbeScript::get_Instance();
  script->Init(Overlay(), TutorialWorld::MainRoot());
  // Sets the counter to the waiting sub-step, so NextStep runs it without the speech before it.
  script->subStep = 1;
  const float start = eng::Time::time();
  script->NextStep();  // the main window is open already
  // Even with the window open the wait does not end at once; it first lasts its interval.
  EXPECT_TRUE(script->ended.empty());
  ASSERT_TRUE(world.RunUntil([&] { return !script->ended.empty(); }, 8));
  EXPECT_GE(script->ended[0] - start, GuideBasic::kWaitTime);
  EXPECT_EQ(*script->found, TutorialWorld::MainRoot()->getController(Index::Main));

  script->window = Index::Shop;
  script->subStep = 1;
  script->NextStep();
  // Many frames pass with the shop closed, and the count of ended waits must stay at the one from
  // before.
  world.Steps(64);
  EXPECT_EQ(script->ended.size(), 1u);
  // Opening the window is what ends the wait, and the holder now gives the shop's controller
  // instead of the main one.
  TutorialWorld::MainRoot()->ActiveWindow(Index::Shop);
  ASSERT_TRUE(world.RunUntil([&] { return script->ended.size() == 2u; }, 4));
  EXPECT_EQ(*script->found, TutorialWorld::MainRoot()->getController(Index::Shop));
}

TEST_F(GuideFrameTest, HighlightLiftsTheKeyObjectOnAPanelAndRecoverUndoesItTwiceOver) {
  const auto script = ProbeScript::get_Instance();
  const auto plain = eng::GameObject::Create("Plain");
  // A z other than 0 shows that the object is lifted by 300 from where it stands, 5 to -295, and
  // is not set to a fixed depth.
  plain->transform()->SetLocalPosition({10, 20, 5});
  plain->AddComponent<UIDragPanelContents>();
  plain->AddComponent<UIButtonOffset>();
  const auto own = eng::GameObject::Create("OwnPanel");
  const auto ownPanel = own->AddComponent<UIPanel>();

  script->SetKeyObj(plain);
  script->UpdateKeyObject();
  EXPECT_EQ(plain->transform()->localPosition(), eng::Vector3(10, 20, -295));
  EXPECT_TRUE(plain->GetComponent<UIPanel>());
  EXPECT_TRUE(script->addedPanel);
  // Dragging is switched off while the object is raised, and comes back with the recovery.
  EXPECT_FALSE(plain->GetComponent<UIDragPanelContents>()->enabled());
  script->RecoverKeyObject();
  // The second call must do nothing; moving the object back again would put it at z 305.
  script->RecoverKeyObject();
  world.Step();
  EXPECT_EQ(plain->transform()->localPosition(), eng::Vector3(10, 20, 5));
  EXPECT_FALSE(plain->GetComponent<UIPanel>());
  EXPECT_TRUE(plain->GetComponent<UIDragPanelContents>()->enabled());
  EXPECT_FALSE(plain->GetComponent<UIButtonOffset>());  // not restored
  EXPECT_FALSE(script->keyObj);

  script->SetKeyObj(own);
  script->UpdateKeyObject();
  // This object brought its own panel, so none is added and the recovery must leave that one in
  // place.
  EXPECT_FALSE(script->addedPanel);
  script->RecoverKeyObject();
  world.Step();
  EXPECT_EQ(own->GetComponent<UIPanel>(), ownPanel);

  // A second object above the mask: only a panel added for it goes again.
  script->UpdateGameObject(plain);
  script->UpdateGameObject(own);
  EXPECT_EQ(plain->transform()->localPosition().z, -295.0f);
  script->RecoverGameObject(plain);
  script->RecoverGameObject(own);
  world.Step();
  EXPECT_EQ(plain->transform()->localPosition().z, 5.0f);
  EXPECT_FALSE(plain->GetComponent<UIPanel>());
  EXPECT_EQ(own->GetComponent<UIPanel>(), ownPanel);
}

// Follows one list item through pointing at it, letting the list go and hiding the overlay. The
// dummy callbacks are set so that their clearing by PointAt and by Hide can be seen.
TEST_F(GuideFrameTest, PointingFreezingAndHiding) {
  const auto overlay = Overlay();
  const auto script = ProbeScript::get_Instance();
  script->Init(overlay, TutorialWorld::MainRoot());
  overlay->SetPlayerActive(true);
  overlay->nextStepCallback = [] {};
  const auto list = eng::GameObject::Create("List");
  const auto screen = list->AddComponent<ListScreen>();
  const auto item = eng::GameObject::Create("Item");
  item->transform()->SetParent(list->transform(), false);
  item->AddComponent<eng::BoxCollider>()->size = {100, 40, 0};

  script->FreezeList<ListScreen>(list);
  script->PointAt(item, GuideBasic::Arrow::S);
  EXPECT_EQ(script->keyObj, item);
  EXPECT_EQ(item->transform()->localPosition().z, -300.0f);
  EXPECT_TRUE(overlay->row->activeSelf());
  // The pointer stands at half the collider's height, 40 / 2 = 20, and at the depth of the raised
  // item.
  EXPECT_EQ(overlay->row->transform()->localPosition(), eng::Vector3(0, 20, -300));
  EXPECT_FALSE(overlay->nextStepCallback);
  script->UnfreezeList<ListScreen>();
  EXPECT_EQ(screen->calls, (std::vector<bool>{false, true}));
  // Letting the list go does not clear its owner; a new Init does, as the next test shows.
  EXPECT_EQ(script->panelOwner, list);

  overlay->nextStepCallback = [] {};
  script->Hide();
  EXPECT_FALSE(overlay->row->activeSelf());
  EXPECT_FALSE(overlay->zhao->activeSelf());
  EXPECT_FALSE(overlay->nextStepCallback);
}

// Leaves a run unfinished in several ways at once: two frozen lists, a key object, a second raised
// object, the copy guide shown and the speech panel moved. The next Init has to undo all of it,
// even though panelOwner names one owner at a time.
TEST_F(GuideFrameTest, AnotherRunPutsBackEveryListTheFirstFrozeAndEveryObjectItRaised) {
  const auto overlay = Overlay();
  const auto script = ProbeScript::get_Instance();
  script->Init(overlay, TutorialWorld::MainRoot());
  const auto chapters = eng::GameObject::Create("Chapters");
  const auto stages = eng::GameObject::Create("Stages");
  const auto item = eng::GameObject::Create("Item");
  item->AddComponent<eng::BoxCollider>()->size = {100, 40, 0};
  item->transform()->SetParent(stages->transform(), false);
  const auto beside = eng::GameObject::Create("Beside");
  beside->transform()->SetLocalPosition({0, 0, 10});

  // A later sub-step froze the stage list before the chapter list was let go.
  script->FreezeList<ListScreen>(chapters->AddComponent<ListScreen>()->gameObject());
  script->FreezeList<ListScreen>(stages->AddComponent<ListScreen>()->gameObject());
  script->PointAt(item, GuideBasic::Arrow::S);
  script->UpdateGameObject(beside);
  // These two change the overlay itself, which outlives the run, so they would carry over into the
  // next one.
  overlay->PlayCopyGuide();
  overlay->SetZhaoPosition2();

  script->Init(overlay, TutorialWorld::MainRoot());
  world.Step();
  // Each list gets exactly one release for its one freeze, the earlier one included.
  EXPECT_EQ(chapters->GetComponent<ListScreen>()->calls, (std::vector<bool>{false, true}));
  EXPECT_EQ(stages->GetComponent<ListScreen>()->calls, (std::vector<bool>{false, true}));
  EXPECT_FALSE(script->panelOwner);
  EXPECT_EQ(item->transform()->localPosition().z, 0.0f);
  EXPECT_FALSE(item->GetComponent<UIPanel>());
  EXPECT_EQ(beside->transform()->localPosition().z, 10.0f);
  EXPECT_FALSE(beside->GetComponent<UIPanel>());
  EXPECT_FALSE(overlay->copyGuide->activeSelf());
  EXPECT_EQ(overlay->zhao->transform()->Find(GuidePlayer::kSpeechPanelChild)->localPosition(),
            GuidePlayer::kSpeechPosition1);

  // Nothing is put back twice, and an object this run did not raise stays where it is.
  script->Init(overlay, TutorialWorld::MainRoot());
  // The object was already put back, so this call must leave it at z 10; lowering it once more
  // would give 310.
  script->RecoverGameObject(beside);
  EXPECT_EQ(stages->GetComponent<ListScreen>()->calls.size(), 2u);
  EXPECT_EQ(beside->transform()->localPosition().z, 10.0f);
}

}  // namespace
