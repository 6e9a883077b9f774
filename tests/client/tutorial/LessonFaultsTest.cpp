// A lesson whose anchor never comes, whose session drops or whose request is refused midway:
// nothing breaks, the step stays, and the next start of the step runs the lesson from its first
// sub-step.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LessonWorld.h"
#include "core/roots/BoxManager.h"
#include "screens/world/TaskController.h"
#include "screens/world/TeamController.h"
#include "tutorial/GuideGift.h"
#include "tutorial/GuideUpdate.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Arrow = GuideBasic::Arrow;
using W = LessonWorld;

constexpr int32_t kTaskListRequest = 20065;
constexpr int32_t kClaimRequest = 20068;
constexpr int32_t kSessionDropped = 20001;
constexpr int32_t kTaskNotFinished = 31;

class LessonFaultsTest : public ::testing::Test {
 protected:
  // At step 111, the speech passed and the task button tapped.
  void ToTheTaskList() {
    world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_5));
    ASSERT_TRUE(W::Speaking(3066, LessonWorld::kLeaderTemplate));
    ASSERT_TRUE(world.Next());
    world.Flow();
    ASSERT_TRUE(world.Tap(WorldScreensWorld::Team()->getGuideMissionButton()));
  }
  // Back on the main window as a return from the login window finds it: the lesson starts
  // again from its speech.
  void ExpectRestartedOnTheMainWindow() {
    W::Guide().guideTimeOut(0);
    W::MainRoot()->ReturnToMainUI();
    world.Flow();
    EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_GIFT);
    EXPECT_EQ(W::Lesson<GuideGift>()->subStep, GuideGift::STEP_1);
    EXPECT_TRUE(W::Speaking(3066, LessonWorld::kLeaderTemplate));
  }

  LessonWorld world;
};

TEST_F(LessonFaultsTest, ATaskListWithoutTheTaskLeavesTheLessonWaitingWithoutAnArrow) {
  // The client's tables know no task 1009, so the list draws none to point at.
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/tables/Quest.txt");
  std::string quests;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(std::to_string(LessonWorld::kGiftTask) + "\t", 0) != 0) quests += line + "\n";
  world.WriteBuiltInTable("Quest", quests);
  ASSERT_NO_FATAL_FAILURE(ToTheTaskList());
  ASSERT_TRUE(world.Flow());
  world.Steps(32);
  EXPECT_EQ(W::Current(), Index::TaskInfo);
  EXPECT_EQ(W::Lesson<GuideGift>()->subStep, GuideGift::STEP_4) << "waiting for the item";
  EXPECT_TRUE(W::Hidden());
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_GIFT);
  ExpectRestartedOnTheMainWindow();
}

TEST_F(LessonFaultsTest, ADroppedSessionLogsInAgainAndTheNextStartRunsTheLessonAnew) {
  world.server.SetFault(kTaskListRequest, Fault::Stored(kSessionDropped, {}).Times(1));
  ASSERT_NO_FATAL_FAILURE(ToTheTaskList());
  ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(BoxManager::getYesButton()); }));
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  // The login again, then the list asked for once more, whose reply takes the lesson on.
  ASSERT_TRUE(world.StepUntil([&] { return world.server.Sent(kTaskListRequest).size() == 2; }));
  ASSERT_TRUE(world.Flow());
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_GIFT);
  const auto tasks = W::Window<TaskController>(Index::TaskInfo);
  EXPECT_TRUE(W::Pointing(tasks->GetGuideItem(), Arrow::GPS));
  EXPECT_FALSE(W::Guide().guideShowing) << "the gift lesson is not kept over a login";
  W::MainRoot()->ReturnToMainUI();
  world.Flow();
  EXPECT_EQ(W::Lesson<GuideGift>()->subStep, GuideGift::STEP_1);
  EXPECT_TRUE(W::Speaking(3066, LessonWorld::kLeaderTemplate));
}

TEST_F(LessonFaultsTest, ARefusedClaimKeepsTheArrowAndTheStep) {
  world.ExpectLog(eng::LogType::Error, "server error " + std::to_string(kTaskNotFinished));
  world.server.SetFault(kClaimRequest, Fault::Error(kTaskNotFinished).Times(1));
  ASSERT_NO_FATAL_FAILURE(ToTheTaskList());
  ASSERT_TRUE(world.Flow());
  const auto tasks = W::Window<TaskController>(Index::TaskInfo);
  ASSERT_TRUE(world.Tap(tasks->GetGuideItem()));
  ASSERT_TRUE(world.Flow());
  EXPECT_TRUE(BoxManager::getCurrentBox()) << "the refusal is shown";
  BoxManager::removeMessage();
  world.Steps(32);
  EXPECT_EQ(W::Lesson<GuideGift>()->subStep, GuideGift::STEP_4);
  EXPECT_TRUE(W::Pointing(tasks->GetGuideItem(), Arrow::GPS));
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_GIFT);
  ExpectRestartedOnTheMainWindow();
}

TEST_F(LessonFaultsTest, TheLevelUpLessonWithoutTheLoadedPickerLogsAndShowsNoArrow) {
  world.ExpectLog(eng::LogType::Error, "the card picker is not loaded");
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_4));
  const auto lesson = W::Lesson<GuideUpdate>();
  ASSERT_TRUE(lesson);
  lesson->subStep = GuideUpdate::STEP_8;
  lesson->NextStep();
  world.Flow();
  EXPECT_EQ(lesson->subStep, GuideUpdate::STEP_9);
  EXPECT_FALSE(W::Overlay()->row->activeSelf());
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_UPDATE);
}

}  // namespace
