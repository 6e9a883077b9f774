// The stage lessons on the real screens against the local game server: the first stage's road
// with its speeches and drag lesson, the shared road of the later stages, the stage-list start
// at step 202, and a refused fight or a missing stage in the middle of a lesson.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "LessonWorld.h"
#include "battle/screens/BattleBeforeController.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "core/roots/GameManager.h"
#include "engine/Debug.h"
#include "engine/Screen.h"
#include "ngui/UIDraggablePanel.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_5.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Arrow = GuideBasic::Arrow;

constexpr int32_t kLeaderCard = 1008;
constexpr int32_t kMemberCard = 1190;
constexpr int32_t kStageFightRequest = 20015;
constexpr int32_t kNoStaminaError = 46;
// Touch deltas are screen pixels: the main scene's root is 720 units high, the screen 576 pixels.
constexpr int kLessonScreenHeight = 576;
constexpr float kLessonUnitsPerPixel = 720.0f / kLessonScreenHeight;

class StageLessonTest : public ::testing::Test {
 protected:
  StageLessonTest() {
    eng::Screen::SetResolution(960, kLessonScreenHeight);
    LessonWorld::Guide().SetTempletID(kLeaderCard);
  }

  // An account in the tutorial after `finishStep`: leader 1008, member 1190, the stages before
  // `openStage` cleared and that one open.
  Player Pupil(int32_t finishStep, int32_t openStage) {
    Player p = world.server.NewPlayer();
    p.name = "Pupil";
    p.finishStep = finishStep;
    p.power = 60;
    p.bagCapacity = 40;
    p.team = {p.AddCard(kLeaderCard), p.AddCard(kMemberCard)};
    p.AddCard(1388);
    p.stages.clear();
    for (int32_t stage = 1; stage <= openStage; ++stage) p.stages[stage] = stage < openStage ? 1 : 0;
    return p;
  }
  static eng::Ref<eng::GameObject> StageButton() { return WorldScreensWorld::Bar()->getPVEButton()->gameObject(); }
  template <class Screen>
  static eng::Ref<eng::GameObject> ItemOf(Index index, const std::string& name) {
    const auto screen = LessonWorld::Window<Screen>(index);
    const auto item = screen ? screen->grid->transform()->Find(name) : eng::Ref<eng::Transform>();
    return item ? item->gameObject() : eng::Ref<eng::GameObject>();
  }
  static eng::Ref<eng::GameObject> ChapterItem(int32_t index) {
    const auto screen = LessonWorld::Window<PVEMainController>(Index::PveSceneList);
    const auto item = screen ? screen->normalGrid->transform()->Find(std::to_string(index)) : nullptr;
    return item ? item->gameObject() : eng::Ref<eng::GameObject>();
  }
  // The list of that window cannot be dragged.
  template <class Screen>
  static bool Frozen(Index index) {
    const auto screen = LessonWorld::Window<Screen>(index);
    return screen && screen->dragPanel && !screen->dragPanel->enabled();
  }
  static eng::Ref<BattleBeforeController> PreBattle() {
    return LessonWorld::Window<BattleBeforeController>(Index::BattleBefore);
  }
  // The first assist the picker lists.
  static eng::Ref<eng::GameObject> FirstAssist() {
    const auto picker = LessonWorld::Window<SelectAssistController>(Index::SelectAssist);
    return picker && picker->grid->transform()->childCount() > 0 ? picker->grid->transform()->GetChild(0)->gameObject()
                                                                 : eng::Ref<eng::GameObject>();
  }
  bool TapAndFlow(const eng::Ref<eng::GameObject>& target) { return world.Tap(target) && world.Flow(); }
  // Chapter 1's stage list opened by itself, as the talk after the first stage opens it: the
  // chapters as the stage screens build them, merged with the server's stage states.
  static void OpenChapterOneStages() {
    using Games::LogicObject::MainCopy;
    auto& me = LessonWorld::Model();
    me.normalMainCopyList.clear();
    for (const auto& [id, row] : QvGame::Table::TableManager::GetCopy())
      if (row.GetCopyTypebyIndex(0) == 0) me.normalMainCopyList.push_back(std::make_shared<MainCopy>(id));
    me.UpdateCopyList(Games::LogicObject::CopyType::Normal);
    for (const auto& chapter : me.normalMainCopyList)
      if (chapter->copyId == 1) me.curMainCopy = chapter;
    LessonWorld::MainRoot()->LoadPveBossList();
  }
  void DragPosition(int32_t from, float dx, float dy) {
    ASSERT_TRUE(world.Press(PreBattle()->slotObjects[static_cast<size_t>(from)]));
    ASSERT_TRUE(world.Drag({dx / kLessonUnitsPerPixel, dy / kLessonUnitsPerPixel}));
    ASSERT_TRUE(world.Release());
    world.Flow();
  }
  // The start button tapped: true once the fight reply asked for the battle scene.
  bool StartAndAwaitTheBattle() {
    return world.Tap(PreBattle()->getGuideItem()) &&
           world.StepUntil([] { return GameManager::get_Instance()->currentLevelName == SceneNames::BattleScene; });
  }
  // The tutorial step as the battle scene was asked for (-1: none logged before): the last
  // step change logged before the asset release that begins every scene request.
  static int32_t StepAtTheBattleRequest() {
    constexpr std::string_view kSceneRequest = "ResourceManager: releasing unused assets";
    constexpr std::string_view kStepChange = "Tutorial step now ";
    const auto log = eng::Debug::Entries();
    const auto request = std::find_if(log.rbegin(), log.rend(), [&](const eng::LogEntry& e) {
      return e.message.find(kSceneRequest) != std::string::npos;
    });
    const auto change =
        std::find_if(request, log.rend(), [&](const eng::LogEntry& e) { return e.message.starts_with(kStepChange); });
    return change == log.rend() ? -1 : std::stoi(change->message.substr(kStepChange.size()));
  }
  // From the first speech of step 201 to its drag lesson, along the arrows.
  void WalkToTheDragLesson() {
    ASSERT_TRUE(world.Next());
    world.Flow();
    ASSERT_TRUE(TapAndFlow(StageButton()));
    ASSERT_TRUE(TapAndFlow(ChapterItem(0)));
    ASSERT_TRUE(world.Tap(ItemOf<PVESubController>(Index::PveBossList, "1")));
    ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::SelectAssist; }));
    world.Flow();
    ASSERT_TRUE(world.Next());
    world.Flow();
    ASSERT_TRUE(TapAndFlow(FirstAssist()));
    ASSERT_EQ(LessonWorld::Current(), Index::BattleBefore);
    ASSERT_TRUE(world.Next());
    world.Flow();
  }
  static bool Raised(const eng::Ref<eng::GameObject>& go, float homeZ) {
    return go->GetComponent<UIPanel>() && go->transform()->localPosition().z == homeZ - 300.0f;
  }
  static bool AtHome(const eng::Ref<eng::GameObject>& go, float homeZ) {
    return !go->GetComponent<UIPanel>() && go->transform()->localPosition().z == homeZ;
  }

  LessonWorld world;
};

TEST_F(StageLessonTest, TheFirstStageLessonLeadsToTheFightThroughTheDragLessonAndEndsBeforeTheBattle) {
  world.Enter(Pupil(102, 1));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_1);
  EXPECT_TRUE(LessonWorld::Speaking(3055, kLeaderCard));

  ASSERT_TRUE(world.Next());
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));

  ASSERT_TRUE(TapAndFlow(StageButton()));
  EXPECT_TRUE(LessonWorld::Pointing(ChapterItem(0), Arrow::GS));
  EXPECT_TRUE(Frozen<PVEMainController>(Index::PveSceneList));

  ASSERT_TRUE(TapAndFlow(ChapterItem(0)));
  EXPECT_TRUE(LessonWorld::Pointing(ItemOf<PVESubController>(Index::PveBossList, "1"), Arrow::GS));
  EXPECT_TRUE(Frozen<PVESubController>(Index::PveBossList));
  EXPECT_FALSE(Frozen<PVEMainController>(Index::PveSceneList));

  // The stage asks for the assists; their list opens with the second speech.
  ASSERT_TRUE(world.Tap(ItemOf<PVESubController>(Index::PveBossList, "1")));
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::SelectAssist; }));
  world.Flow();
  EXPECT_TRUE(LessonWorld::Speaking(3056, kLeaderCard));
  EXPECT_FALSE(Frozen<PVESubController>(Index::PveBossList));

  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto assist = FirstAssist();
  EXPECT_TRUE(LessonWorld::Pointing(assist, Arrow::GS));
  EXPECT_TRUE(Frozen<SelectAssistController>(Index::SelectAssist));

  ASSERT_TRUE(TapAndFlow(assist));
  ASSERT_EQ(LessonWorld::Current(), Index::BattleBefore);
  EXPECT_TRUE(LessonWorld::Speaking(3057, kMemberCard));
  EXPECT_FALSE(Frozen<SelectAssistController>(Index::SelectAssist));

  // The drag lesson: the gesture, the card and both slots above the mask, no arrow.
  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto overlay = LessonWorld::Overlay();
  const auto card = PreBattle()->getGuideCard();
  const auto slot2 = PreBattle()->getTeamBG2Position();
  const auto slot5 = PreBattle()->getTeamBG5Position();
  EXPECT_TRUE(LessonWorld::Hidden());
  EXPECT_TRUE(overlay->copyGuide->activeSelf());
  EXPECT_TRUE(Raised(card, 0.0f));
  EXPECT_TRUE(Raised(slot2, 10.0f));
  EXPECT_TRUE(Raised(slot5, 10.0f));
  const int32_t dragging = LessonWorld::Lesson<GuideCopy1_1>()->subStep;

  DragPosition(1, -200, 0);  // dropped outside the lesson's slot
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_1>()->subStep, dragging);
  EXPECT_TRUE(overlay->copyGuide->activeSelf());
  EXPECT_TRUE(Raised(slot2, 10.0f));

  DragPosition(1, 0, -220);  // onto the slot
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_1>()->subStep, dragging + 1);
  EXPECT_FALSE(overlay->copyGuide->activeSelf());
  EXPECT_TRUE(AtHome(card, 0.0f));
  EXPECT_TRUE(AtHome(slot2, 10.0f));
  EXPECT_TRUE(AtHome(slot5, 10.0f));
  EXPECT_TRUE(LessonWorld::Pointing(PreBattle()->getGuideItem(), Arrow::S));

  // The fight granted finishes the step before the battle scene is asked for; the server
  // learns of it only with the close after the fight.
  ASSERT_TRUE(StartAndAwaitTheBattle());
  EXPECT_EQ(StepAtTheBattleRequest(), GuideManager::GUIDE_COPY1_1_END);
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_1_END);
  EXPECT_FALSE(LessonWorld::Guide().guideShowing);
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, 102);
}

TEST_F(StageLessonTest, ALessonStartedAgainDuringTheDragLessonPutsTheCardAndSlotsBackAndRaisesThemOnceMore) {
  world.Enter(Pupil(102, 1));
  ASSERT_NO_FATAL_FAILURE(WalkToTheDragLesson());
  const auto overlay = LessonWorld::Overlay();
  const auto card = PreBattle()->getGuideCard();
  const auto slot2 = PreBattle()->getTeamBG2Position();
  const auto slot5 = PreBattle()->getTeamBG5Position();
  ASSERT_TRUE(Raised(slot2, 10.0f));

  // Started again from the team tab, as after a dropped session.
  LessonWorld::Guide().guideTimeOut(0);
  LessonWorld::MainRoot()->ReturnToMainUI();
  world.Flow();
  EXPECT_TRUE(LessonWorld::Speaking(3055, kLeaderCard));
  EXPECT_FALSE(overlay->copyGuide->activeSelf());
  EXPECT_TRUE(AtHome(card, 0.0f));
  EXPECT_TRUE(AtHome(slot2, 10.0f));
  EXPECT_TRUE(AtHome(slot5, 10.0f));

  ASSERT_NO_FATAL_FAILURE(WalkToTheDragLesson());
  EXPECT_TRUE(overlay->copyGuide->activeSelf());
  EXPECT_TRUE(Raised(PreBattle()->getGuideCard(), 0.0f));
  EXPECT_TRUE(Raised(slot2, 10.0f));
  EXPECT_TRUE(Raised(slot5, 10.0f));
  DragPosition(1, 0, -220);
  EXPECT_TRUE(AtHome(slot2, 10.0f));
  EXPECT_TRUE(AtHome(slot5, 10.0f));
  EXPECT_TRUE(LessonWorld::Pointing(PreBattle()->getGuideItem(), Arrow::S));
}

TEST_F(StageLessonTest, TheFifthStageRoadPointsWithoutSpeechesAndFinishesItsStepWithTheFightReply) {
  world.Enter(Pupil(109, 5));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_5);
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));

  ASSERT_TRUE(TapAndFlow(StageButton()));
  EXPECT_TRUE(LessonWorld::Pointing(ChapterItem(0), Arrow::GS));
  ASSERT_TRUE(TapAndFlow(ChapterItem(0)));
  EXPECT_TRUE(LessonWorld::Pointing(ItemOf<PVESubController>(Index::PveBossList, "5"), Arrow::GS));
  EXPECT_TRUE(Frozen<PVESubController>(Index::PveBossList));

  ASSERT_TRUE(world.Tap(ItemOf<PVESubController>(Index::PveBossList, "5")));
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::SelectAssist; }));
  world.Flow();
  EXPECT_FALSE(Frozen<PVESubController>(Index::PveBossList));
  EXPECT_TRUE(LessonWorld::Pointing(FirstAssist(), Arrow::GS));
  EXPECT_TRUE(Frozen<SelectAssistController>(Index::SelectAssist));

  ASSERT_TRUE(TapAndFlow(FirstAssist()));
  ASSERT_EQ(LessonWorld::Current(), Index::BattleBefore);
  EXPECT_TRUE(LessonWorld::Pointing(PreBattle()->getGuideItem(), Arrow::S));

  ASSERT_TRUE(StartAndAwaitTheBattle());
  EXPECT_EQ(StepAtTheBattleRequest(), GuideManager::GUIDE_GIFT);
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_GIFT);
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, 109);
}

TEST_F(StageLessonTest, AtStep202TheStageListStartsTheLessonAtItsStageAndLeavesTheChapterListAlone) {
  Player p = Pupil(900, 2);
  world.Enter(p);
  // Back from the talk after the first stage: the stage list of chapter 1 opens by itself.
  LessonWorld::Guide().guideStep = GuideManager::GUIDE_COPY1_2;
  LessonWorld::Guide().guideShowing = false;
  OpenChapterOneStages();
  world.Flow();
  EXPECT_TRUE(LessonWorld::Guide().guideShowing);
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_2>()->subStep, 3);
  EXPECT_TRUE(LessonWorld::Pointing(ItemOf<PVESubController>(Index::PveBossList, "2"), Arrow::GS));
  EXPECT_TRUE(Frozen<PVESubController>(Index::PveBossList));
  EXPECT_FALSE(LessonWorld::MainRoot()->getController(Index::PveSceneList)) << "the chapter list was never opened";
}

TEST_F(StageLessonTest, ARefusedFightKeepsTheStepAndTheArrowOnStartUntilAFightIsGranted) {
  world.Enter(Pupil(109, 5));
  world.Flow();
  ASSERT_TRUE(TapAndFlow(StageButton()));
  ASSERT_TRUE(TapAndFlow(ChapterItem(0)));
  ASSERT_TRUE(world.Tap(ItemOf<PVESubController>(Index::PveBossList, "5")));
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::SelectAssist; }));
  world.Flow();
  ASSERT_TRUE(TapAndFlow(FirstAssist()));
  const int32_t atStart = LessonWorld::Lesson<GuideCopy1_5>()->subStep;

  world.server.SetFault(kStageFightRequest, Fault::Error(kNoStaminaError).Times(1));
  world.ExpectLog(eng::LogType::Error, "server error 46");
  ASSERT_TRUE(world.Tap(PreBattle()->getGuideItem()));
  ASSERT_TRUE(world.Settle());
  world.Flow();
  EXPECT_FALSE(WorldScreensWorld::OpenBoxText().empty()) << "the refusal is shown";
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_5);
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_5>()->subStep, atStart);
  EXPECT_EQ(LessonWorld::Current(), Index::BattleBefore);
  BoxManager::removeMessage();
  EXPECT_TRUE(LessonWorld::Pointing(PreBattle()->getGuideItem(), Arrow::S));

  ASSERT_TRUE(StartAndAwaitTheBattle());
  EXPECT_EQ(StepAtTheBattleRequest(), GuideManager::GUIDE_GIFT);
}

TEST_F(StageLessonTest, AStageTheListDoesNotShowLeavesTheLessonWaitingUntilItStartsAgainFromTheStageButton) {
  // Stage 2 is not open yet: the stage list of step 202 has no item to point at.
  world.Enter(Pupil(900, 1));
  LessonWorld::Guide().guideStep = GuideManager::GUIDE_COPY1_2;
  LessonWorld::Guide().guideShowing = false;
  OpenChapterOneStages();
  world.Steps(32);
  EXPECT_TRUE(LessonWorld::Hidden());
  EXPECT_FALSE(Frozen<PVESubController>(Index::PveBossList));
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_2);

  // Started again (as after a return to the login scene), the lesson points from the stage
  // button; the first run's wait for the stage is over, so the stage showing later takes
  // nothing from the new run.
  LessonWorld::Guide().guideTimeOut(0);
  LessonWorld::MainRoot()->ReturnToMainUI();
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_2>()->subStep, 1);
  Player p = *world.server.GetPlayer(world.account);
  p.stages[1] = 1;
  p.stages[2] = 0;
  world.server.PutPlayer(p);
  ASSERT_TRUE(world.server.FetchUserInfo(world));
  OpenChapterOneStages();
  world.Flow();
  ASSERT_TRUE(ItemOf<PVESubController>(Index::PveBossList, "2"));
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));
}

}  // namespace
