// The after-stage talks, the draw and the gift lessons over the real screens, against the local
// game server: the player enters at the lesson's step and follows the overlay.
#include <gtest/gtest.h>

#include "LessonWorld.h"
#include "battle/screens/BattleEndController.h"
#include "battle/screens/FriendShipSettleController.h"
#include "battle/screens/PVESubController.h"
#include "core/roots/BoxManager.h"
#include "ngui/UIDraggablePanel.h"
#include "protocol/messages/CSADDFriend.h"
#include "protocol/messages/CSFinishTask.h"
#include "protocol/messages/CSGamble.h"
#include "screens/lottery/LotteryController.h"
#include "screens/world/MainController.h"
#include "screens/world/ShopController.h"
#include "screens/world/TaskController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideCopy1_1_End.h"
#include "tutorial/GuideCopy1_2.h"
#include "tutorial/GuideCopy1_2_End.h"
#include "tutorial/GuideCopy1_3.h"
#include "tutorial/GuideCopy2_1.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideLottery.h"
#include "tutorial/GuideMember2.h"

namespace {

namespace msg = kelgame::message;
using Index = MainUILogic::ChildIndex;
using Arrow = GuideBasic::Arrow;
using W = LessonWorld;

// Ids for looking requests up in the server's record; each test that uses one expects exactly one
// such request, so a doubled tap or a repeated send fails it.
constexpr int32_t kCSADDFriend = 20040;
constexpr int32_t kCSGamble = 20072;
constexpr int32_t kCSFinishTask = 20068;

// Each test gets its own world and so its own server record, which is what makes the exact request
// counts meaningful.
class OtherLessonsTest : public ::testing::Test {
 protected:
  // The panel's position relative to the overlay's zhao object, which is the form in which
  // GuidePlayer keeps its two speech positions; the draw lesson compares against both.
  static eng::Vector3 SpeechAt() {
    return W::Overlay()->zhao->transform()->Find(GuidePlayer::kSpeechPanelChild)->localPosition();
  }
  LessonWorld world;
};

// The result window's button starts the talk instead of leaving. Only ending the talk finishes the
// step and opens the stage list, where the lesson for the next stage takes over.
TEST_F(OtherLessonsTest, AfterTheFirstStageTheResultWaitsForTheTalkWhichLeadsToTheNextStage) {
  world.Enter(world.Newcomer(GuideManager::GUIDE_MEMBER));
  // A fatal failure inside FightAndReturn() ends only that helper; the macro turns it into the end
  // of the test, so the lookups below do not run on the wrong window.
  ASSERT_NO_FATAL_FAILURE(world.FightAndReturn(1, 3, GuideManager::GUIDE_COPY1_1_END));
  const auto result = W::Window<BattleEndController>(Index::BattleEnd);
  ASSERT_TRUE(world.Tap(result->confirmButton));
  EXPECT_EQ(W::Current(), Index::BattleEnd) << "the button does not navigate at step 103";
  EXPECT_TRUE(W::Speaking(3058, LessonWorld::kLeaderTemplate));

  ASSERT_TRUE(world.Next());
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_COPY1_2);
  EXPECT_EQ(W::Current(), Index::PveBossList);
  EXPECT_EQ(W::Model().curMainCopy->copyId, 1);
  // The stage list, filled as it starts, takes the road on at its own sub-step.
  world.Step();
  // The typed lookup gives nothing when another lesson is running, so it is asserted before its
  // sub-step is read.
  const auto road = W::Lesson<GuideCopy1_2>();
  ASSERT_TRUE(road);
  EXPECT_EQ(road->subStep, GuideCopy1_2::STEP_3);
}

// Here, unlike after the first stage, the button does navigate: the talk runs over the friendship
// window, in two speeches, before the arrow appears.
TEST_F(OtherLessonsTest, AfterTheSecondStageTheTalkPointsAtTheAddFriendButton) {
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_1_END));
  ASSERT_NO_FATAL_FAILURE(world.FightAndReturn(2, 3, GuideManager::GUIDE_COPY1_2_END));
  const auto result = W::Window<BattleEndController>(Index::BattleEnd);
  ASSERT_TRUE(world.Tap(result->confirmButton));
  ASSERT_EQ(W::Current(), Index::FriendShipSettle);
  EXPECT_TRUE(W::Speaking(3059, LessonWorld::kLeaderTemplate));
  ASSERT_TRUE(world.Next());
  EXPECT_TRUE(W::Speaking(3060, LessonWorld::kLeaderTemplate));
  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto friendship = W::Window<FriendShipSettleController>(Index::FriendShipSettle);
  EXPECT_TRUE(W::Pointing(friendship->getGuideItem(), Arrow::S));

  ASSERT_TRUE(world.Tap(friendship->getGuideItem()));
  // The step has moved on as soon as the tap returns, while the stage list may take longer to
  // open, so the window is waited for and the step is not.
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_COPY1_3);
  ASSERT_TRUE(world.StepUntil([] { return W::Current() == Index::PveBossList; }));
  const auto asks = world.server.Sent(kCSADDFriend);
  ASSERT_EQ(asks.size(), 1u);
  // The request must name the player whose card was lent for the fight, not merely be sent.
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSADDFriend>(asks[0]).Friend_guid(), world.lenderId);
  const auto road = W::Lesson<GuideCopy1_3>();
  ASSERT_TRUE(road);
  EXPECT_EQ(road->subStep, GuideCopy1_3::STEP_3);
}

// Each tap on a pointed button opens the next window, and Flow() lets the lesson's waits end
// before the next arrow is checked. The draw itself is waited for by sub-step, as the speech
// belongs to its result.
TEST_F(OtherLessonsTest, TheDrawLessonLeadsThroughTheShopAndNamesTheDrawnCard) {
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_3_END));
  ASSERT_EQ(W::Guide().guideStep, GuideManager::GUIDE_LOTTERY);
  EXPECT_TRUE(W::Speaking(3061, LessonWorld::kLeaderTemplate));
  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto bar = WorldScreensWorld::Bar();
  EXPECT_TRUE(W::Pointing(bar->getShopButton(), Arrow::PS));

  ASSERT_TRUE(world.Tap(bar->getShopButton()));
  world.Flow();
  EXPECT_FALSE(bar->getShopButton()->GetComponent<UIPanel>()) << "the shop button is back under the mask";
  const auto shop = W::Window<ShopController>(Index::Shop);
  EXPECT_TRUE(W::Pointing(shop->getDiamondLotteryButton(), Arrow::S));

  ASSERT_TRUE(world.Tap(shop->getDiamondLotteryButton()));
  world.Flow();
  const auto lottery = W::Window<LotteryController>(Index::Lottery);
  EXPECT_TRUE(W::Pointing(lottery->getBtnOne(), Arrow::S));

  ASSERT_TRUE(world.Tap(lottery->getBtnOne()));
  EXPECT_TRUE(W::Hidden());
  // Taken before the wait, so that the condition reads the same lesson object at each step.
  const auto lesson = W::Lesson<GuideLottery>();
  ASSERT_TRUE(world.StepUntil([&] { return lesson->subStep == GuideLottery::STEP_6; }));
  const auto draws = world.server.Sent(kCSGamble);
  ASSERT_EQ(draws.size(), 1u);
  // The one-card button must ask for a single draw: one request, with Type 1 and Times 1.
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSGamble>(draws[0]).Type(), 1);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSGamble>(draws[0]).Times(), 1);
  // The speech rises above the drawn card, and names it.
  ASSERT_EQ(W::Model().lotteryResultIds.size(), 1u);
  // Index 0 is valid because the size was asserted just above. This id ties the checks together:
  // the guide must have stored it, and the speech must contain its card's name.
  const int32_t drawn = W::Model().lotteryResultIds[0];
  EXPECT_EQ(W::Guide().selectedTempletID(), drawn);
  EXPECT_TRUE(W::Speaking(3062, LessonWorld::kLeaderTemplate));
  EXPECT_NE(W::Overlay()->tipLabel->text().find(W::NameOf(drawn)), std::string::npos);
  EXPECT_EQ(SpeechAt(), GuidePlayer::kSpeechPosition2);

  ASSERT_TRUE(world.Next());
  // The overlay serves the other lessons too, so the raised panel has to be back in its usual
  // place once this speech ends.
  EXPECT_EQ(SpeechAt(), GuidePlayer::kSpeechPosition1);
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_MEMBER2);
  EXPECT_EQ(W::Current(), Index::Main);
  EXPECT_TRUE(W::Lesson<GuideMember2>()) << "the team tab starts the next lesson";
}

// The claim has two stages: the reply to the request leaves the lesson at STEP_4, and only the Yes
// on the reward box leads to the closing speech. The task list stays frozen from the arrow until
// then.
TEST_F(OtherLessonsTest, TheGiftLessonFreezesTheTaskListAndTheRewardsYesLeadsToTheSpeech) {
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_5));
  ASSERT_EQ(W::Guide().guideStep, GuideManager::GUIDE_GIFT);
  EXPECT_TRUE(W::Speaking(3066, LessonWorld::kLeaderTemplate));
  ASSERT_TRUE(world.Next());
  world.Flow();
  const auto team = WorldScreensWorld::Team();
  EXPECT_TRUE(W::Pointing(team->getGuideMissionButton(), Arrow::PS));

  ASSERT_TRUE(world.Tap(team->getGuideMissionButton()));
  // The overlay is hidden from the tap on, and the arrow returns only after Flow(), when the task
  // window is there to be pointed at.
  EXPECT_TRUE(W::Hidden());
  ASSERT_TRUE(world.Flow());
  const auto tasks = W::Window<TaskController>(Index::TaskInfo);
  ASSERT_TRUE(tasks);
  EXPECT_TRUE(W::Pointing(tasks->GetGuideItem(), Arrow::GPS));
  // A task item's object name is its task id in decimal, so this shows that the arrow picked the
  // gift's row and not just the first one.
  EXPECT_EQ(tasks->GetGuideItem()->name(), std::to_string(LessonWorld::kGiftTask));
  EXPECT_FALSE(tasks->dragPanel->enabled()) << "the task list is frozen";

  ASSERT_TRUE(world.Tap(tasks->GetGuideItem()));
  ASSERT_TRUE(world.Flow());
  const auto claims = world.server.Sent(kCSFinishTask);
  ASSERT_EQ(claims.size(), 1u);
  EXPECT_EQ(LocalGameServer::Parsed<msg::CSFinishTask>(claims[0]).Templet_id(), LessonWorld::kGiftTask);
  EXPECT_EQ(W::Lesson<GuideGift>()->subStep, GuideGift::STEP_4) << "the claim's reply alone moves nothing";
  // Tapped only after the sub-step check above; the other way round, the test could not tell the
  // reply's effect from the button's.
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.Flow());
  // The freeze must not outlast the lesson, or the player could no longer scroll the tasks.
  EXPECT_TRUE(tasks->dragPanel->enabled());
  EXPECT_TRUE(W::Speaking(3067, LessonWorld::kLeaderTemplate));

  ASSERT_TRUE(world.Next());
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_COPY2_1);
  EXPECT_EQ(W::Current(), Index::Main);
  EXPECT_TRUE(W::Lesson<GuideCopy2_1>()) << "the team tab starts the next lesson";
}

}  // namespace
