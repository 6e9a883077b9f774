// The team lessons on the real team tab and pickers against the local game server: the leader's
// words by the card that leads, the member lesson leading straight into the first stage lesson,
// and the second member lesson and the stage lesson after it across a dropped session.
#include <gtest/gtest.h>

#include <string>

#include "LessonWorld.h"
#include "battle/screens/PVEMainController.h"
#include "battle/screens/PVESubController.h"
#include "battle/screens/SelectAssistController.h"
#include "ngui/UIDraggablePanel.h"
#include "screens/world/SelectTeamHeaderController.h"
#include "screens/world/SelectTeamMemberController.h"
#include "tutorial/GuideCopy1_1.h"
#include "tutorial/GuideCopy1_4.h"
#include "tutorial/GuideLeader.h"
#include "tutorial/GuideMember.h"
#include "tutorial/GuideMember2.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Arrow = GuideBasic::Arrow;

constexpr int32_t kTeamLeaderCard = 1008;
constexpr int32_t kTeamMemberCard = 1190;
constexpr int32_t kDrawnCard = 1321;
constexpr int32_t kChangeMemberRequest = 20024;
constexpr int32_t kAssistListRequest = 20044;
constexpr int32_t kSessionDroppedReply = 20001;

class TeamLessonTest : public ::testing::Test {
 protected:
  // An account in the tutorial after `finishStep` with the team and the cards beside it, the
  // stages of the lessons before the step cleared and the next one open.
  Player Pupil(int32_t finishStep, const std::vector<int32_t>& team, const std::vector<int32_t>& beside) {
    Player p = world.server.NewPlayer();
    p.name = "Pupil";
    p.finishStep = finishStep;
    p.power = 60;
    p.bagCapacity = 40;
    p.team.clear();
    for (const int32_t t : team) p.team.push_back(p.AddCard(t));
    for (const int32_t t : beside) p.AddCard(t);
    p.stages = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    const size_t resumed = LessonWorld::RoadPlace(LessonWorld::ResumedStep(finishStep));
    for (const auto& [lesson, stage] : LessonWorld::kLessonStages)
      if (LessonWorld::RoadPlace(lesson) < resumed) p.stages[stage] = 1;
    return p;
  }
  static eng::Ref<eng::GameObject> Slot(size_t i) { return WorldScreensWorld::Team()->teamSlots[i]; }
  // The picker item of the first owned card of that template outside the team.
  template <class Picker>
  static eng::Ref<eng::GameObject> ItemOf(Index index, int32_t templateId) {
    const auto& me = LessonWorld::Model();
    const auto picker = LessonWorld::Window<Picker>(index);
    for (const auto& card : me.cardBagList) {
      if (card->templateID != templateId || card->cardGuid == me.teamCards[0]) continue;
      const auto item = picker ? picker->grid->transform()->Find(std::to_string(card->cardGuid)) : nullptr;
      if (item) return item->gameObject();
    }
    return {};
  }
  template <class Picker>
  static bool Frozen(Index index) {
    const auto picker = LessonWorld::Window<Picker>(index);
    return picker && picker->dragPanel && !picker->dragPanel->enabled();
  }
  static eng::Ref<eng::GameObject> Confirm() {
    return LessonWorld::Window<SelectTeamMemberController>(Index::SelectMember)->getGuideConfirmButton();
  }
  static eng::Ref<eng::GameObject> StageButton() { return WorldScreensWorld::Bar()->getPVEButton()->gameObject(); }
  bool TapAndFlow(const eng::Ref<eng::GameObject>& target) { return world.Tap(target) && world.Flow(); }
  // The leader lesson without words: neither speech nor arrow, the next button's callback still
  // set; the team tab shown again (here after the owned card list) goes on.
  void ExpectNoWordsUntilTheTeamTabShowsAgain() {
    const auto overlay = LessonWorld::Overlay();
    EXPECT_FALSE(overlay->zhao->activeSelf());
    EXPECT_FALSE(overlay->row->activeSelf());
    EXPECT_TRUE(overlay->nextStepCallback);
    EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_LEADER);
    LessonWorld::MainRoot()->onHeroWindow();
    world.Flow();
    ASSERT_EQ(LessonWorld::Current(), Index::Hero);
    LessonWorld::MainRoot()->ReturnToMainUI();
  }
  // The pop-up of the dropped session, answered: the login again, then the request re-sent.
  void AnswerTheDroppedSession() {
    ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(BoxManager::getYesButton()); }));
    ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  }

  LessonWorld world;
};

struct LeaderCase {
  int32_t leader;
  int32_t tip;  // -1: no words
};

class LeaderLessonTest : public TeamLessonTest, public ::testing::WithParamInterface<LeaderCase> {};

TEST_P(LeaderLessonTest, TheLeaderPickedSpeaksByItsTemplateAndTheMemberLessonFollows) {
  const LeaderCase c = GetParam();
  LessonWorld::Guide().SetTempletID(c.leader);
  // The starting card leads; a second one is the picker's first card beside the leader (of the
  // highest cost, then the lowest template).
  world.Enter(Pupil(100, {c.leader}, {c.leader, 1388}));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_LEADER);
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(Slot(0), Arrow::GPS));

  ASSERT_TRUE(TapAndFlow(Slot(0)));
  const auto pick = ItemOf<SelectTeamHeaderController>(Index::SelectHeader, c.leader);
  EXPECT_TRUE(LessonWorld::Pointing(pick, Arrow::GS));
  EXPECT_TRUE(Frozen<SelectTeamHeaderController>(Index::SelectHeader));

  // The change reply brings the team tab back, which moves the lesson to the leader's words.
  ASSERT_TRUE(world.Tap(pick));
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::Main; }));
  world.Flow();
  EXPECT_FALSE(Frozen<SelectTeamHeaderController>(Index::SelectHeader));
  const auto overlay = LessonWorld::Overlay();
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_LEADER);
  if (c.tip > 0) {
    EXPECT_TRUE(LessonWorld::Speaking(c.tip, c.leader));
    ASSERT_TRUE(world.Next());
  } else {
    ASSERT_NO_FATAL_FAILURE(ExpectNoWordsUntilTheTeamTabShowsAgain());
  }
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_MEMBER);
  world.Flow();
  EXPECT_FALSE(LessonWorld::Lesson<GuideLeader>());
  EXPECT_TRUE(LessonWorld::Pointing(Slot(1), Arrow::GPS));
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, 101);
}

INSTANTIATE_TEST_SUITE_P(ByLeader, LeaderLessonTest,
                         ::testing::Values(LeaderCase{1012, 3051}, LeaderCase{1008, 3052}, LeaderCase{1016, 3053},
                                           LeaderCase{1001, -1}));

TEST_F(TeamLessonTest, ALeaderTheBagDoesNotHoldHasNoWordsAndTheTeamTabShownAgainEndsTheLesson) {
  LessonWorld::Guide().SetTempletID(kTeamLeaderCard);
  world.Enter(Pupil(100, {kTeamLeaderCard}, {kTeamMemberCard, 1388}));
  world.Flow();
  ASSERT_TRUE(TapAndFlow(Slot(0)));
  ASSERT_EQ(LessonWorld::Lesson<GuideLeader>()->subStep, GuideLeader::STEP_2);

  // Back on the team tab with a leader id that names no card of the bag.
  LessonWorld::Model().teamCards[0] = 999999;
  world.ExpectLog(eng::LogType::Warning, "the leader card 999999 is not in the bag");
  LessonWorld::MainRoot()->ReturnToMainUI();
  world.Flow();
  ASSERT_NO_FATAL_FAILURE(ExpectNoWordsUntilTheTeamTabShowsAgain());
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_MEMBER);
  world.Flow();
  EXPECT_FALSE(LessonWorld::Lesson<GuideLeader>());
}

TEST_F(TeamLessonTest, TheMemberLessonAddsTheGuideCardAndItsNextButtonShowsTheFirstStageSpeechAtOnce) {
  LessonWorld::Guide().SetTempletID(kTeamLeaderCard);
  world.Enter(Pupil(101, {kTeamLeaderCard}, {kTeamMemberCard, 1388}));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_MEMBER);
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(Slot(1), Arrow::GPS));

  ASSERT_TRUE(TapAndFlow(Slot(1)));
  const auto item = ItemOf<SelectTeamMemberController>(Index::SelectMember, kTeamMemberCard);
  EXPECT_TRUE(LessonWorld::Pointing(item, Arrow::GS));
  EXPECT_TRUE(Frozen<SelectTeamMemberController>(Index::SelectMember));

  ASSERT_TRUE(TapAndFlow(item));
  EXPECT_TRUE(LessonWorld::Pointing(Confirm(), Arrow::PS));
  EXPECT_FALSE(Frozen<SelectTeamMemberController>(Index::SelectMember));

  ASSERT_TRUE(world.Tap(Confirm()));
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::Main; }));
  world.Flow();
  EXPECT_TRUE(LessonWorld::Speaking(3054, kTeamMemberCard));

  ASSERT_TRUE(world.Next());
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_1);
  EXPECT_TRUE(LessonWorld::Speaking(3055, kTeamLeaderCard));
  world.Flow();
  EXPECT_FALSE(LessonWorld::Lesson<GuideMember>());
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, 102);
}

TEST_F(TeamLessonTest, ADroppedSessionKeepsTheSecondMemberLessonWhichEndsAt108AfterTheChangeReplyAndTheTeamTab) {
  LessonWorld::Guide().SetTempletID(kDrawnCard);
  world.Enter(Pupil(106, {kTeamLeaderCard, kTeamMemberCard}, {kDrawnCard, 1388}));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_MEMBER2);
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(Slot(2), Arrow::GPS));
  ASSERT_TRUE(TapAndFlow(Slot(2)));
  const auto item = ItemOf<SelectTeamMemberController>(Index::SelectMember, kDrawnCard);
  EXPECT_TRUE(LessonWorld::Pointing(item, Arrow::GS));
  ASSERT_TRUE(TapAndFlow(item));
  EXPECT_TRUE(LessonWorld::Pointing(Confirm(), Arrow::PS));
  const auto lesson = LessonWorld::Lesson<GuideMember2>();
  const int32_t atConfirm = lesson->subStep;

  world.server.SetFault(kChangeMemberRequest, Fault::Stored(kSessionDroppedReply, {}).Times(1));
  ASSERT_TRUE(world.Tap(Confirm()));
  ASSERT_NO_FATAL_FAILURE(AnswerTheDroppedSession());
  EXPECT_TRUE(LessonWorld::Guide().guideShowing) << "the team lessons go on across a new login";
  EXPECT_EQ(LessonWorld::Lesson<GuideMember2>(), lesson);
  EXPECT_EQ(lesson->subStep, atConfirm);

  // The change re-sent after the login: its reply brings the words, the team tab the end.
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Guide().guideStep == GuideManager::GUIDE_COPY1_4; }));
  EXPECT_EQ(LessonWorld::Current(), Index::Main);
  world.Flow();
  EXPECT_FALSE(LessonWorld::Lesson<GuideMember2>());
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, 107);
  EXPECT_EQ(world.server.GetPlayer(world.account)->team.size(), 3u);
}

TEST_F(TeamLessonTest, ADroppedSessionAt108LeavesTheStageLessonRunningUntilTheTeamTabStartsItAgainAtTheStageButton) {
  world.Enter(Pupil(107, {kTeamLeaderCard, kTeamMemberCard, kDrawnCard}, {1388}));
  ASSERT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_4);
  world.Flow();
  ASSERT_TRUE(TapAndFlow(StageButton()));
  const auto chapters = LessonWorld::Window<PVEMainController>(Index::PveSceneList);
  ASSERT_TRUE(TapAndFlow(chapters->normalGrid->transform()->Find("0")->gameObject()));
  const auto stages = LessonWorld::Window<PVESubController>(Index::PveBossList);
  const auto stage4 = stages->grid->transform()->Find("4")->gameObject();
  EXPECT_TRUE(LessonWorld::Pointing(stage4, Arrow::GS));

  world.server.SetFault(kAssistListRequest, Fault::Stored(kSessionDroppedReply, {}).Times(1));
  ASSERT_TRUE(world.Tap(stage4));
  ASSERT_NO_FATAL_FAILURE(AnswerTheDroppedSession());
  EXPECT_FALSE(LessonWorld::Guide().guideShowing);
  ASSERT_TRUE(world.StepUntil([] { return LessonWorld::Current() == Index::SelectAssist; }));
  world.Flow();
  EXPECT_EQ(LessonWorld::Guide().guideStep, GuideManager::GUIDE_COPY1_4);
  const auto picker = LessonWorld::Window<SelectAssistController>(Index::SelectAssist);
  const auto assist = picker->grid->transform()->GetChild(0)->gameObject();
  EXPECT_TRUE(LessonWorld::Pointing(assist, Arrow::GS)) << "the first run goes on until it is started again";
  EXPECT_TRUE(Frozen<SelectAssistController>(Index::SelectAssist));

  // The new run lets go of the list the first one froze.
  LessonWorld::MainRoot()->ReturnToMainUI();
  world.Flow();
  EXPECT_TRUE(LessonWorld::Pointing(StageButton(), Arrow::PS));
  EXPECT_EQ(LessonWorld::Lesson<GuideCopy1_4>()->subStep, 1);
  EXPECT_FALSE(Frozen<SelectAssistController>(Index::SelectAssist));
}

}  // namespace
