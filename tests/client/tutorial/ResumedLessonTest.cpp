// A login whose tutorial step is behind the player's data, and the lessons' requests refused
// because the server will not open the account for this device.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>

#include "LessonWorld.h"
#include "core/roots/BoxManager.h"
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "player/login/AccountManager.h"
#include "protocol/net/NetworkSender.h"

namespace resumed_lesson_test {
namespace {

using W = LessonWorld;

constexpr int32_t kCSBattleData = 20015;
constexpr int32_t kCSChangeMember = 20024;
constexpr int32_t kCSCardCombining = 20026;
constexpr int32_t kCSTaskList = 20065;
constexpr int32_t kCSFinishTask = 20068;
constexpr int32_t kCSGamble = 20072;
constexpr int32_t kCSGuide = 20074;
constexpr int32_t kNotThisDevice = 150;
constexpr int32_t kSessionEndsPopup = 311;

struct Resume {
  int32_t serverStep;  // the finished step the login reports
  int32_t doneUpTo;    // the player's data is that of a player who has gone this far
  int32_t resumed;
};
void PrintTo(const Resume& c, std::ostream* out) { *out << c.serverStep << " with data up to " << c.doneUpTo; }

class ResumedLessonTest : public ::testing::TestWithParam<Resume> {
 protected:
  LessonWorld world;
};

// The tutorial goes on at the first lesson the data does not show done, and nothing a lesson
// behind it spends (a fight, a draw, a feed) is asked for again.
TEST_P(ResumedLessonTest, GoesOnAtTheFirstLessonTheDataDoesNotShowDone) {
  const Resume c = GetParam();
  world.Enter(world.Newcomer(c.serverStep, c.doneUpTo));
  EXPECT_EQ(W::Guide().guideStep, c.resumed);
  const size_t cards = world.server.GetPlayer(world.account)->cards.size();
  world.Flow();
  world.Steps(32);
  EXPECT_EQ(W::Guide().guideStep, c.resumed);
  for (const int32_t request : {kCSBattleData, kCSGamble, kCSCardCombining})
    EXPECT_TRUE(world.server.Sent(request).empty()) << request;
  EXPECT_EQ(world.server.GetPlayer(world.account)->cards.size(), cards);
}

INSTANTIATE_TEST_SUITE_P(FromEachServerStep, ResumedLessonTest,
                         ::testing::Values(
                             // Nothing further: the step's own lesson.
                             Resume{100, 101, 101}, Resume{107, 108, 108},
                             // A stage cleared: the lessons up to it behind; its talk, which shows only over the
                             // fight's result, passes on to the next stage lesson.
                             Resume{100, 103, 202}, Resume{101, 104, 203}, Resume{103, 203, 203}, Resume{102, 105, 106},
                             Resume{104, 105, 106},
                             // Stage 4 cleared: the draw and the second member lesson behind too.
                             Resume{105, 109, 109},
                             // A card fed: the level-up lesson behind.
                             Resume{106, 110, 110}, Resume{107, 110, 110}, Resume{108, 110, 110},
                             // Stage 5 cleared; the gift leaves no mark of its own, so it is not passed by.
                             Resume{109, 111, 111}, Resume{110, 112, 111},
                             // The last lesson's stage cleared: the tutorial is over.
                             Resume{111, 900, 900}));

// A stage fought again while the server's step is behind it (its first clear moved nothing): the
// end-of-stage reply reports the step before that stage, and the tutorial goes on to the talk
// after it rather than back to the stage.
TEST(StageReportTest, AStageClearedBeforeIsNotFoughtAgainInALoop) {
  LessonWorld world;
  world.Enter(world.Newcomer(GuideManager::GUIDE_COPY1_1_END, GuideManager::GUIDE_COPY1_3));
  // The stage lesson of stage 2 finished its step as the fight was granted.
  W::Guide().guideStep = GuideManager::GUIDE_COPY1_2;
  W::Guide().FinishedStep(GuideManager::GUIDE_COPY1_2);
  ASSERT_NO_FATAL_FAILURE(world.FightAndReturn(2, 3, LessonWorld::kAsReported));
  EXPECT_EQ(world.server.GetPlayer(world.account)->finishStep, GuideManager::GUIDE_COPY1_1_END);
  EXPECT_EQ(W::Guide().guideStep, GuideManager::GUIDE_COPY1_2_END);
}

// A request of a lesson answered 150: the session ends at the login, every account key kept.
struct Refused {
  const char* name;
  int32_t serverStep;
  int32_t request;
  std::function<void(LessonWorld&)> send;
};
void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }

class RefusedLessonTest : public ::testing::TestWithParam<Refused> {
 protected:
  LessonWorld world;
};

TEST_P(RefusedLessonTest, EndsTheSessionAtTheLoginForgettingNothing) {
  const Refused& c = GetParam();
  world.Enter(world.Newcomer(c.serverStep));
  world.Flow();
  std::map<std::string, std::string> keys;
  for (const std::string& key : AccountManager::AccountKeys())
    if (eng::PlayerPrefs::HasKey(key)) keys[key] = eng::PlayerPrefs::GetString(key);
  ASSERT_FALSE(AccountManager::GuestIdOf(AccountManager::CurrentServer()).empty());

  world.ExpectLog(eng::LogType::Error, "server error " + std::to_string(kNotThisDevice));
  world.server.SetFault(c.request, Fault::Error(kNotThisDevice).Times(1));
  c.send(world);
  ASSERT_TRUE(world.StepUntil([] { return static_cast<bool>(BoxManager::getYesButton()); }));
  const auto* row = QvGame::Table::TableManager::GetPopupByID(kSessionEndsPopup);
  ASSERT_TRUE(row);
  EXPECT_EQ(W::OpenBoxText(), row->get_Content());
  ASSERT_TRUE(world.Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(world.StepUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; }));
  for (const auto& [key, value] : keys) EXPECT_EQ(eng::PlayerPrefs::GetString(key, "<none>"), value) << key;
}

const auto kIgnore = [](bool) {};

INSTANTIATE_TEST_SUITE_P(
    LessonRequests, RefusedLessonTest,
    ::testing::Values(
        Refused{"TeamChange", 100, kCSChangeMember,
                [](LessonWorld& w) { card_net::NetworkSender::Instance().sendChangeMember(kIgnore, {w.leader}); }},
        Refused{"StageFight", 102, kCSBattleData,
                [](LessonWorld&) { card_net::NetworkSender::Instance().AskBattleData(kIgnore, 1, 1); }},
        Refused{"Draw", 105, kCSGamble,
                [](LessonWorld&) { card_net::NetworkSender::Instance().lotteryCard(kIgnore, 1, 1); }},
        Refused{"TaskList", 110, kCSTaskList,
                [](LessonWorld&) { card_net::NetworkSender::Instance().getTaskList(kIgnore); }},
        Refused{"GiftClaim", 110, kCSFinishTask,
                [](LessonWorld&) { card_net::NetworkSender::Instance().sendFinishTask(kIgnore, W::kGiftTask); }},
        Refused{"StepReport", 110, kCSGuide,
                [](LessonWorld&) {
                  card_net::NetworkSender::Instance().guideFinishStep(kIgnore, GuideManager::GUIDE_SKIP);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace resumed_lesson_test
