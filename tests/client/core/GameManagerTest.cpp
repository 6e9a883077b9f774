/*
 * Tests the application-wide game object: its one-time start-up, the tick that hands queued
 * replies to their handlers, its clock and countdown, background scene loading and a few small
 * helpers. Reply ticks are made visible by a probe handler that notes the real time of each reply,
 * while RunWithQueuedReply keeps a reply waiting as frames pass. The game object is reached
 * through GameManager's instance and has to survive scene changes, whereas boxes belong to the
 * scene that shows them. Each test gets a new world, so queued replies do not carry over.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "core/AnalyticsAgent.h"
#include "core/LogoController.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/MessageBoxController.h"
#include "core/roots/WebMediator.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetManager.h"
#include "tutorial/GuideManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

// A reply id no real handler claims, so that every tick reaches the probe.
constexpr int32_t kProbeReplyId = 29999;

// Counts reply ticks: one reply is kept queued, and each tick hands it here.
class TickProbe : public card_net::HTTPPacketHandler {
 public:
  // The vector is borrowed, not owned, and must be alive whenever a reply is handled.
  explicit TickProbe(std::vector<float>* times) : times_(times) {}
  bool handle(int32_t, const std::vector<uint8_t>&) override {
    // Real time is noted, not scaled time, so that the effect of the time scale on the tick can be
    // measured.
    times_->push_back(eng::Time::realtimeSinceStartup());
    return true;
  }
  bool handleLate(int32_t id, const std::vector<uint8_t>& data) override { return handle(id, data); }

 private:
  std::vector<float>* times_;
};

// Steps frames of dt real seconds with one reply always waiting for the tick.
void RunWithQueuedReply(float realSeconds, float dt) {
  const float end = eng::Time::realtimeSinceStartup() + realSeconds;
  while (eng::Time::realtimeSinceStartup() < end) {
    // The queue is refilled only when empty, so one tick finds one reply and the number of noted
    // times equals the number of ticks.
    if (card_net::NetManager::pendingCount() == 0) card_net::NetManager::addPacket(kProbeReplyId, {});
    eng::Engine::Step(dt);
  }
}

class GameManagerTest : public ::testing::Test {
 protected:
  CoreTestWorld world;

  // Some tests call this without using the result, to have the object in place before frames run.
  static GameManager& Game() { return *GameManager::get_Instance(); }
};

TEST_F(GameManagerTest, LogoHandsOverOnTheFirstFramePastItsDuration) {
  world.Boot(SceneNames::StartScene);
  auto logo = eng::GameObject::Find(CoreScenes::LogoName)->GetComponent<LogoController>();
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->duration, 3);
  // 96 frames in 3 s make a frame 1/32 s, which a float holds exactly, so the sum meets the
  // duration without drift. Reaching it is not enough; the next frame goes past it.
  world.Steps(96);  // exactly 3 s: not yet
  EXPECT_FLOAT_EQ(logo->elapsed, 3.0f);
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::StartScene);
  world.Step();
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::LoginScene);
  EXPECT_TRUE(eng::GameObject::Find(CoreScenes::LoginRootName));
  EXPECT_FALSE(eng::GameObject::Find(CoreScenes::LogoName));
  EXPECT_FALSE(BoxManager::getCurrentBox()) << "the synchronous load shows no loading box";
}

TEST_F(GameManagerTest, InitGameRunsOnceAndKeepsTheObjectAcrossScenes) {
  std::vector<float> ticks;
  card_net::NetManager::registierPacketHandler(std::make_unique<TickProbe>(&ticks));
  card_net::NetManager::addPacket(kProbeReplyId, {});
  world.Boot(SceneNames::LoginScene);
  world.Step();  // LoginLogic::Start runs initGame
  EXPECT_TRUE(Game().gameInited);
  EXPECT_EQ(ticks.size(), 1u);
  EXPECT_EQ(eng::Time::targetFrameRate(), GameManager::TargetFrameRate);
  EXPECT_FALSE(eng::TouchInput::multiTouchEnabled());
  EXPECT_TRUE(AnalyticsAgent::sessionStarted());
  EXPECT_EQ(AnalyticsAgent::appKey(), AnalyticsAgent::ConfiguredKey());
  EXPECT_FALSE(AnalyticsAgent::appKey().empty());

  // A second start-up would put the game's own frame rate back. The reply queued next must
  // likewise stay unhandled through the repeated call.
  eng::Time::SetTargetFrameRate(60);
  card_net::NetManager::addPacket(kProbeReplyId, {});
  Game().initGame();
  EXPECT_EQ(ticks.size(), 1u) << "a second initGame started another tick";
  EXPECT_EQ(eng::Time::targetFrameRate(), 60);

  auto before = GameManager::get_Instance();
  eng::Application::LoadLevel(SceneNames::StartScene);
  world.Step();
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::StartScene);
  // A reference to a destroyed object tests as false, so this shows the object outlived its scene.
  EXPECT_TRUE(before) << "the application object went with the scene";
  EXPECT_EQ(GameManager::get_Instance(), before);
  EXPECT_TRUE(WebMediator::instance());
  // Ticks are one second apart, so this run has room for one more: 1 + 1 = 2.
  RunWithQueuedReply(1.0f, eng::test::World::kStep);
  EXPECT_EQ(ticks.size(), 2u) << "the tick stopped with the scene change";
}

TEST(ReplyTickTest, FollowsScaledTime) {
  struct Case {
    float scale;
    std::vector<float> realTimes;
  };
  // The tick comes once per scaled second: at scale 2 that is each 0.5 s of real time, and at
  // scale 0 the second never passes.
  const Case cases[] = {
      {1.0f, {0.0f, 1.0f, 2.0f}},
      {2.0f, {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}},
      {0.0f, {0.0f}},  // only the call made when the tick starts
  };
  for (const Case& c : cases) {
    CoreTestWorld world;
    std::vector<float> ticks;
    card_net::NetManager::registierPacketHandler(std::make_unique<TickProbe>(&ticks));
    eng::Time::SetTimeScale(c.scale);
    card_net::NetManager::addPacket(kProbeReplyId, {});
    GameManager::get_Instance()->initGame();
    // The extra half frame puts the end between two frames, so the tick due at 2.0 s is certain to
    // be included.
    RunWithQueuedReply(2.0f + eng::test::World::kStep / 2, eng::test::World::kStep);
    EXPECT_EQ(ticks, c.realTimes) << "time scale " << c.scale;
  }
}

TEST_F(GameManagerTest, GameClockAndFreeDrawCountdown) {
  auto* me = Obj_MyselfPlayer::GetMe();
  EXPECT_EQ(me->freeLotteryCD, -1.0);
  Game();
  world.Step(0.25f);
  EXPECT_EQ(me->freeLotteryCD, 0.0) << "the starting -1 becomes 0 on the first frame";
  EXPECT_DOUBLE_EQ(Game().runTime, 0.25);

  me->freeLotteryCD = 0.3;
  std::vector<double> seen;
  // 0.3 falls by 0.2 a frame: 0.1, then -0.1, then 0. The frame that crosses zero keeps the
  // negative value and the next one resets it.
  for (int i = 0; i < 3; ++i) {
    world.Step(0.2f);
    seen.push_back(me->freeLotteryCD);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 0.1, 1e-6);
  EXPECT_NEAR(seen[1], -0.1, 1e-6);
  EXPECT_EQ(seen[2], 0.0);

  // NaN is not greater than 0, so it ends at 0 just as a finished countdown does.
  me->freeLotteryCD = std::nan("");
  world.Step(0.25f);
  EXPECT_EQ(me->freeLotteryCD, 0.0);

  eng::Time::SetTimeScale(0.0f);
  const double clock = Game().runTime;
  world.Step(0.25f);
  EXPECT_EQ(Game().runTime, clock) << "the game clock runs on scaled time";
}

TEST_F(GameManagerTest, LoadLevelShowsTheLoadingBoxAndSwitchesInTheBackground) {
  world.Boot(SceneNames::StartScene);
  Game().initGame();
  // Spreads the load over three frames so that the state in between can be checked.
  eng::Application::SetAsyncLoadFrames(3);
  const int sweeps = eng::Resources::sweepCount();
  Game().LoadLevel(SceneNames::LoginScene);
  EXPECT_EQ(Game().currentLevelName, SceneNames::LoginScene);
  EXPECT_GT(eng::Resources::sweepCount(), sweeps);
  auto box = BoxManager::getCurrentBox();
  ASSERT_TRUE(box) << "the loading box shows";
  ASSERT_TRUE(box->transform()->parent());
  // The box hangs on the old scene's camera, which is why it disappears with that scene and needs
  // no removal.
  EXPECT_EQ(box->transform()->parent()->gameObject(), eng::Camera::main()->gameObject());
  EXPECT_EQ(box->GetComponent<MessageBoxController>()->getMessageType(), BoxManager::MessageType::Process);
  const auto load = Game().asyncOperation;
  ASSERT_TRUE(load);
  EXPECT_FALSE(load->isDone());
  world.Steps(2);
  EXPECT_EQ(eng::Application::loadedLevelName(), SceneNames::StartScene) << "the old scene keeps running";
  world.RunUntil([] { return eng::Application::loadedLevelName() == SceneNames::LoginScene; }, 5);
  EXPECT_TRUE(load->isDone());
  EXPECT_FALSE(box) << "the loading box went with the old scene's camera";
  EXPECT_EQ(Game().asyncOperation, load) << "the application object survived the load";
}

TEST_F(GameManagerTest, GuideModeUntilTheTutorialIsFinishedOrSkipped) {
  // 900 is the first tested step outside guide mode, and later steps stay outside.
  const std::pair<int32_t, bool> table[] = {{0, true}, {100, true}, {203, true}, {900, false}, {901, false}};
  for (const auto& [step, guide] : table) {
    GuideManager::get_Instance()->guideStep = step;
    EXPECT_EQ(Game().isGuideMode(), guide) << "step " << step;
  }
}

TEST_F(GameManagerTest, ProtectedCardsRoundTripAndAreEmptyWhenAbsent) {
  EXPECT_TRUE(Game().getProtectedCardsID().empty());
  // Awkward ids on purpose: the first is 2^53 + 1, which a double cannot hold, and the empty one
  // and those with a comma or line break would be lost or split by plain joining.
  const std::vector<std::string> ids = {"9007199254740993", "-4", "", "12,13", "7\n8"};
  Game().saveProtectedCardsID(ids);
  EXPECT_EQ(Game().getProtectedCardsID(), ids);
  EXPECT_EQ(world.CountLog(eng::LogType::Log, "protected card"), ids.size());
  Game().saveProtectedCardsID({});
  EXPECT_TRUE(Game().getProtectedCardsID().empty());
  // Saving an empty list keeps the key, yet it reads the same as a key that was never written.
  EXPECT_TRUE(eng::PlayerPrefs::HasKey(GameManager::ProtectedCardsKey));
}

TEST_F(GameManagerTest, QuitSetsTheFlag) {
  Game();
  EXPECT_FALSE(GameManager::isQuit);
  eng::Application::Quit();
  EXPECT_TRUE(GameManager::isQuit);
}

TEST_F(GameManagerTest, HardwareAddressText) {
  // Two upper-case digits per byte without separators; the zero in 0x09 is kept.
  EXPECT_EQ(GameManager::MacAddressText({0x00, 0x1a, 0x2B, 0xc3, 0xff, 0x09}), "001A2BC3FF09");
  EXPECT_EQ(GameManager::MacAddressText({}), "");
  EXPECT_EQ(GameManager::MacAddressText({0, 0, 0, 0, 0, 0}), "") << "loopback's all-zero address";
}

TEST_F(GameManagerTest, HardwareAddressIsOneOfTheMachinesInterfaces) {
  std::set<std::string> known;
  std::error_code ec;
  // With the error code passed in, a missing directory gives no entries instead of an exception,
  // and an empty address is then expected.
  for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
    std::ifstream in(entry.path() / "address");
    std::string text, hex;
    std::getline(in, text);
    for (char ch : text)
      if (ch != ':') hex += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Skips addresses that are empty or all zeros, since getMacAddress is not expected to return
    // them as hardware addresses.
    if (hex.find_first_not_of('0') != std::string::npos) known.insert(hex);
  }
  const std::string mac = GameManager::getMacAddress();
  if (known.empty())
    EXPECT_EQ(mac, "");
  else
    EXPECT_TRUE(known.count(mac)) << mac;
}

}  // namespace
