#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BattleLog.h"
#include "GameServer.h"
#include "GameTables.h"
#include "LoginWorld.h"
#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/DraggableCard.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/replay/BattleTrace.h"
#include "core/SceneNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CoreScenes.h"
#include "core/roots/GameManager.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scenes.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/TweenPosition.h"
#include "player/AccountPrefKeys.h"
#include "player/AssistFriend.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/LoginPrefabs.h"
#include "player/login/ServerListDownloader.h"
#include "player/login/SplashController.h"
#include "protocol/messages/CSBattleData.h"
#include "protocol/messages/CSClearBattleData.h"
#include "protocol/messages/MessageID.h"
#include "protocol/messages/SCBattleData.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "tables/TableManager.h"
#include "tutorial/GuideController.h"
#include "tutorial/GuideManager.h"

namespace {

namespace msg = kelgame::message;
using Games::CharacterLogic::Obj_MyselfPlayer;
using Phase = BattlePlayer::BattlePhase;

constexpr int32_t kCSBattleData = 20015;
constexpr int32_t kCSClearBattleData = 20091;
constexpr int32_t kNoStamina = 46;
constexpr int64_t kGuest = 10001;  // the server's first account
constexpr int32_t kStrongLevel = 40;
// Hit point trainings that leave a fighter 1 hit point (GameRules::feebleCards).
constexpr int32_t kFeeble = GameRules::kFeebleTrainings;
constexpr uint64_t kShortFightEnemyGuid = 900;
constexpr uint32_t kShortFightSeed = 5;
constexpr int32_t kDirectSkill = 0;

// Phases, requests and scene loads in order.
class PhaseLog : public BattleTrace {
 public:
  std::vector<std::string> events;
  void PhaseEntered(float, int32_t p) override { events.push_back("phase " + std::to_string(p)); }
  void RequestSent(float, std::string_view r) override { events.push_back("request " + std::string(r)); }
  void SceneLoadAsked(float, std::string_view s) override {
    events.push_back("scene " + std::string(s));
    if (onSceneLoad) onSceneLoad(s);
  }
  // Called as a scene load is asked for, after it is recorded.
  std::function<void(std::string_view)> onSceneLoad;
};

// What one way through a stage fought with an assist leaves: the requests of its fights, the
// top bar's drop counters as the main scene is asked for, and whether it was won.
struct StageEnd {
  std::vector<msg::CSBattleData> fights;
  std::array<int64_t, 3> counters{};  // money, cards, items
  bool won = false;
};

std::filesystem::path SampleTables() {
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "resources" / "tables";
}

ServerOptions Options() {
  ServerOptions options;
  const char* source = std::getenv("PROJECT_SOURCE_DIR");
  options.tablesDir = std::string(source ? source : ".") + "/resources/tables";
  options.readyGuest = true;
  return options;
}

// The game against the local game server over loopback, from the login to a stage's fights and
// their close; the main scene is a bare stand-in (the result window is the main screen's).
class StageRoadTest : public ::testing::Test {
 protected:
  StageRoadTest()
      : data_(std::filesystem::temp_directory_path() / ("stage-road-" + std::to_string(getpid()))), server(Options()) {
    std::filesystem::remove_all(data_);
    BattleTrace::Set(&trace);
  }
  ~StageRoadTest() override {
    BattleTrace::Set(nullptr);
    world.reset();
    std::filesystem::remove_all(data_);
  }

  // Starts the game (again, on the same data folder) and logs in as the server's guest.
  void StartAndLogIn() { StartAndLogIn(server, data_); }
  // The same against another server, on another data folder.
  void StartAndLogIn(const GameServer& on, const std::filesystem::path& folder) {
    world.reset();
    world = std::make_unique<LoginWorld>(on.BaseUrl(), folder);
    world->SetHeldByPartner({[&on] { return on.HeldGameRequests(); }, {}});
    if (beforeBoot) beforeBoot(*world);
    ServerListDownloader::useResUpdate = false;
    CoreScenes::Register();
    eng::Scenes::Register(SceneNames::MainScene, [] {
      auto camera = eng::GameObject::Create("Main Camera");
      camera->SetTag(eng::Camera::kMainCameraTag);
      camera->AddComponent<eng::Camera>();
    });
    BattleScenes::Register();
    StandInAssets::RegisterSounds();
    BattleStandInAssets::Register();
    BattleHudPrefabs::Register();
    world->AllowErrors();
    world->Boot(SceneNames::LoginScene);
    ASSERT_TRUE(StepUntil([&] { return LoginReady(); }, 5.0f));
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    ASSERT_TRUE(world->Tap(splash->loginPanel->transform()->Find(LoginPrefabs::LoginButtonChild)->gameObject()));
  }

  bool StepUntil(const std::function<bool()>& pred, float seconds) { return world->StepUntil(pred, seconds); }
  bool LoginReady() const {
    auto splash = eng::Object::FindObjectOfType<SplashController>();
    auto downloader = splash ? splash->GetComponent<ServerListDownloader>() : eng::Ref<ServerListDownloader>();
    return downloader && !downloader->enabled();
  }
  static bool InScene(const char* scene) { return eng::Application::loadedLevelName() == scene; }
  static Phase PhaseNow() {
    auto go = eng::GameObject::Find(BattlePlayer::BattlePlayerObjectName);
    auto player = go ? go->GetComponent<BattlePlayer>() : eng::Ref<BattlePlayer>();
    return player ? player->battlePhase : Phase::InitScene;
  }
  int32_t FirstStage() { return FirstStage(server); }
  static int32_t FirstStage(GameServer& on) {
    return on.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID)->stages.begin()->first;
  }

  // Fight 1 of the stage as the pre-battle screen asks for it, then the battle scene.
  void StartFight(int32_t stage) {
    auto* me = Obj_MyselfPlayer::GetMe();
    me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(stage);
    card_net::NetworkSender::Instance().AskBattleData(
        [](bool ok) {
          if (ok) GameManager::get_Instance()->LoadLevel(SceneNames::BattleScene);
        },
        1, stage);
  }

  std::vector<msg::CSBattleData> FightRequests() const { return FightRequests(server); }
  static std::vector<msg::CSBattleData> FightRequests(const GameServer& from) {
    std::vector<msg::CSBattleData> out;
    for (const auto& r : from.Requests()) {
      if (r.messageId != kCSBattleData) continue;
      out.emplace_back();
      out.back().ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    }
    return out;
  }
  std::vector<msg::CSClearBattleData> CloseRequests() const { return CloseRequests(server); }
  static std::vector<msg::CSClearBattleData> CloseRequests(const GameServer& from) {
    std::vector<msg::CSClearBattleData> out;
    for (const auto& r : from.Requests()) {
      if (r.messageId != kCSClearBattleData) continue;
      out.emplace_back();
      out.back().ParseFrom(std::vector<uint8_t>(r.body.begin(), r.body.end()));
    }
    return out;
  }
  // The own positions whose cards are dead now.
  static std::map<int32_t, int32_t> OwnStates() {
    std::map<int32_t, int32_t> states;
    for (const auto& card : BattleCardManager::GetMe()->selfCards)
      if (card) states[card->SlotIndex()] = card->state == 1 ? 1 : 0;
    return states;
  }
  static void Press() { BattlePlayer::Find()->OnForwardBtnPressed(); }
  // Fills the end with the counters and the outcome as the main scene is asked for.
  void WatchEnd(StageEnd& end) {
    trace.onSceneLoad = [&end](std::string_view scene) {
      if (scene != SceneNames::MainScene) return;
      auto top = BattlePlayer::Find()->topUIObject->GetComponent<BattleTopUI>();
      end.counters = {top->moneyCount, top->cardCount, top->itemCount};
      end.won = Obj_MyselfPlayer::GetMe()->battleRoundData->isWin;
    };
  }
  // The scene now runs at speed 1: a 1 s tween on game time takes 32 frames of 1/32 s.
  void ExpectOwnSpeed() {
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    auto holder = eng::GameObject::Create("speed probe");
    eng::Object::DontDestroyOnLoad(holder);
    auto tween = holder->AddComponent<TweenPosition>();
    tween->ignoreTimeScale = false;
    tween->duration = 1.0f;
    tween->to = {1, 0, 0};
    int frames = 0;
    while (tween->enabled() && frames < 200) {
      world->Step();
      ++frames;
    }
    EXPECT_EQ(frames, 32);
    eng::Object::Destroy(holder);
  }
  void RunRealSeconds(float seconds) {
    StepUntil([] { return false; }, seconds);
  }

  std::filesystem::path data_;
  GameServer server;
  std::unique_ptr<LoginWorld> world;
  PhaseLog trace;
  // Run on each new world before it boots.
  std::function<void(LoginWorld&)> beforeBoot;
};

TEST_F(StageRoadTest, AStageOfThreeFightsClosesOverLoopbackAndGoesToTheMainScene) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = false;
  const int32_t stage = FirstStage();
  StartFight(stage);
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  ASSERT_TRUE(me->battleRoundData->isWin) << "the ready guest wins the first fight";
  const auto afterFight1 = OwnStates();

  // Presses at 2 and 4.5 s fall in the window each restarts, while the first press's request is
  // out; no answer comes, and the box's button asks again.
  server.SetFault(kCSBattleData, Fault::Silent().Times(1));
  Press();
  ASSERT_TRUE(StepUntil([&] { return FightRequests().size() == 2; }, 5.0f));
  RunRealSeconds(2.0f);
  Press();
  RunRealSeconds(2.5f);
  Press();
  RunRealSeconds(0.5f);
  EXPECT_EQ(FightRequests().size(), 2u);
  EXPECT_EQ(PhaseNow(), Phase::WaitingCmd);
  ASSERT_TRUE(StepUntil([] { return BoxManager::getCurrentBox() && BoxManager::getYesButton(); }, 60.0f));
  trace.events.clear();
  ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
  server.ClearFault(kCSBattleData);
  ASSERT_TRUE(StepUntil([&] { return FightRequests().size() == 3; }, 5.0f));
  // Fight 2 starts with the march.
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::TroopForward; }, 5.0f));
  ASSERT_FALSE(trace.events.empty());
  EXPECT_EQ(trace.events[0], "phase " + std::to_string(static_cast<int32_t>(Phase::TroopForward)));
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  const auto afterFight2 = OwnStates();

  // Auto-forward asks for fight 3, once.
  me->autoForward = true;
  // The stage's stage count as the records applied at the load hold it.
  int32_t clearedAtLoad = -1;
  trace.onSceneLoad = [&](std::string_view scene) {
    if (scene != SceneNames::MainScene) return;
    for (const auto& copy : me->normalCopys)
      if (copy && copy->id == stage) clearedAtLoad = copy->count;
  };
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 90.0f));
  const auto fights = FightRequests();
  ASSERT_EQ(fights.size(), 4u);
  std::vector<int32_t> rounds;
  for (const auto& f : fights) rounds.push_back(f.Round());
  EXPECT_EQ(rounds, (std::vector<int32_t>{1, 2, 2, 3}));
  for (const auto& f : fights) {
    EXPECT_EQ(f.MissionID(), stage);
    EXPECT_EQ(f.Cost_money(), 0);
  }
  const auto statesOf = [](const msg::CSBattleData& f) {
    std::map<int32_t, int32_t> states;
    for (const auto& card : f.infoList()) states[card.Place_idx()] = card.State();
    return states;
  };
  for (const auto& [place, state] : statesOf(fights[0])) EXPECT_EQ(state, 0) << place;
  EXPECT_EQ(statesOf(fights[1]), afterFight1);
  EXPECT_EQ(statesOf(fights[2]), afterFight1);
  EXPECT_EQ(statesOf(fights[3]), afterFight2);

  const auto closes = CloseRequests();
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].CopyDetial(), 1);
  EXPECT_TRUE(me->battleRoundData->resultPending) << "the main screen opens the result window";
  const auto guest = server.GetPlayer(me->accountID);
  EXPECT_EQ(guest->fight.missionId, 0) << "closed on the server";
  EXPECT_GE(guest->stages.at(stage), 1);
  // The close reply's records were applied before the main scene was asked for.
  EXPECT_EQ(clearedAtLoad, guest->stages.at(stage));
}

// Each way out of a fight played at speed 3 leaves the next scene at speed 1: its time scale,
// and a 1 s tween on game time there lasts 32 frames of 1/32 s.
TEST_F(StageRoadTest, EveryWayOutOfTheBattleSceneLeavesTheNextSceneAtItsOwnSpeed) {
  constexpr int32_t kReturnLogin = 7;
  constexpr int32_t kCloseRefused = 19;
  struct Case {
    const char* name;
    const char* nextScene;
    // Sets the server and the player up before fight 1 is asked for.
    std::function<void()> before;
    // Plays the fight (from its start in the battle scene) out of the scene.
    std::function<void()> leave;
    // Starts the fight in place of the stage's first fight.
    std::function<void()> start = {};
  };
  const auto tapPopUp = [this] {
    ASSERT_TRUE(StepUntil([] { return BoxManager::getCurrentBox() && BoxManager::getYesButton(); }, 120.0f));
    ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
  };
  // A team that wins its fights: the last card strong enough to fell every enemy.
  const auto strong = [this] {
    auto guest = server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
    guest->FindCard(guest->team.back())->level = kStrongLevel;
    server.PutPlayer(*guest);
  };
  const Case cases[] = {
      {"won",
       SceneNames::MainScene,
       [strong] {
         strong();
         Obj_MyselfPlayer::GetMe()->autoForward = true;
       },
       {}},
      {"lost",
       SceneNames::MainScene,
       [this] {
         auto guest = server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
         for (const int64_t guid : guest->team) server.MakeFeeble(guid);
       },
       {}},
      {"next fight answered with a return to the login", SceneNames::LoginScene, strong,
       [this, tapPopUp] {
         ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
         server.SetFault(kCSBattleData, Fault::Error(kReturnLogin).Times(1));
         Press();
         tapPopUp();
       }},
      {"refused close", SceneNames::MainScene,
       [this, strong] {
         strong();
         Obj_MyselfPlayer::GetMe()->autoForward = true;
         server.SetFault(kCSClearBattleData, Fault::Error(kCloseRefused).Times(1));
       },
       tapPopUp},
      {"logout during the fight",
       SceneNames::LoginScene,
       {},
       [this] {
         ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::BattleRound; }, 60.0f));
         BoxManager::ReturnLoginScene({});
       }},
      {"the tutorial's stored fight",
       SceneNames::LoginScene,
       {},
       {},
       [this] {
         auto battle = ResourceManager::get_Instance()->LoadGuideBattle();
         ASSERT_TRUE(battle);
         auto* me = Obj_MyselfPlayer::GetMe();
         me->SetBattleData(*battle);
         me->curMainCopy = std::make_shared<Games::LogicObject::MainCopy>(GuideController::kGuideBattleCopy);
         me->curSubCopy = me->curMainCopy->subCopyList.front();
         me->isGuideBattle = true;
         GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_PRELUDE_BATTLE;
         GameManager::get_Instance()->LoadLevel(SceneNames::BattleScene);
       }},
  };
  // Each case starts from the guest as the server made it.
  std::optional<Player> fresh;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (fresh) server.PutPlayer(*fresh);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    if (!fresh) fresh = server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID);
    auto* me = Obj_MyselfPlayer::GetMe();
    me->battleSpeed = 3;
    me->autoForward = false;
    if (c.before) {
      ASSERT_NO_FATAL_FAILURE(c.before());
    }
    if (c.start) {
      ASSERT_NO_FATAL_FAILURE(c.start());
    } else {
      StartFight(FirstStage());
    }
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::BattleScene) && PhaseNow() != Phase::InitScene; }, 10.0f));
    if (c.leave) {
      ASSERT_NO_FATAL_FAILURE(c.leave());
    }
    ASSERT_TRUE(StepUntil([&] { return InScene(c.nextScene); }, 120.0f));
    ASSERT_NO_FATAL_FAILURE(ExpectOwnSpeed());
    server.ClearFaults();
    server.ClearFeeble();
  }
}

// Waits (wall clock, up to 5 s) until the request in flight has its reply queued or has ended.
bool ReplyQueued() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (card_net::NetManager::pendingCount() == 0 && card_net::NetworkSender::Instance().busy.load()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A stage's second fight, as the server's log builder computes it, that lasts one short turn:
// the own cards of the first fight's request, the first one with a direct skill strong enough
// to act first and fell the one enemy (1 hit point) with its blow. Empty without such a card.
std::optional<msg::SCBattleData> ShortSecondFight(const msg::CSBattleData& firstFight, const Player& guest,
                                                  int32_t stage) {
  using QvGame::Table::TableManager;
  std::vector<BattleLog::Fighter> sides;
  bool striker = false;
  for (const auto& card : firstFight.infoList()) {
    const auto* owned = card.Isfriend() != 0 ? nullptr : guest.FindCard(static_cast<int64_t>(card.Cardguid()));
    if (!owned) continue;
    BattleLog::Fighter f;
    f.guid = card.Cardguid();
    f.templateId = owned->templateId;
    f.place = card.Place_idx();
    const auto* row = TableManager::GetCardByID(owned->templateId);
    const auto* skill = row ? TableManager::GetSkillByID(row->get_SkillComm()) : nullptr;
    if (!striker && skill && skill->get_SkillType() == kDirectSkill) {
      f.level = kStrongLevel;
      striker = true;
    }
    sides.push_back(f);
  }
  if (!striker) return std::nullopt;
  BattleLog::Fighter enemy;
  enemy.guid = kShortFightEnemyGuid;
  enemy.templateId = sides.front().templateId;
  enemy.place = BattleLog::kFirstEnemySlot;
  enemy.hpTimes = kFeeble;
  sides.push_back(enemy);
  std::mt19937 random(kShortFightSeed);
  msg::SCBattleData reply;
  reply.SetBattle(BattleLog::Fight(GameTables(Options().tablesDir), sides, random));
  reply.MutableBattle().SetMissionID(stage);
  reply.MutableBattle().SetRound_count(2);
  return reply;
}

// Auto-forward asks once for fight 2; fight 2 is short enough that its wait starts within 3 s of
// real time of that request, so the wait's automatic calls are held by the window and its one
// request goes out as soon as the window has passed. Frames are stepped at speed 3 with a real
// step of the driver's own; a reply in flight is waited for and applied before the next frame,
// so that the clocks count no round trip.
TEST_F(StageRoadTest, AWaitStartingWithinThreeSecondsOfTheLastRequestSendsItsOneRequest) {
  constexpr float kRealStep = 1.0f / 32.0f;
  constexpr float kWindow = BattlePlayer::kForwardDebounceSeconds;
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = true;
  const int32_t stage = FirstStage();
  StartFight(stage);
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::BattleScene) && PhaseNow() != Phase::InitScene; }, 10.0f));
  const auto firstFight = FightRequests();
  ASSERT_EQ(firstFight.size(), 1u);
  // Fights 2 and 3 are answered with the short fight.
  const auto shortFight = ShortSecondFight(firstFight.front(), *server.GetPlayer(me->accountID), stage);
  ASSERT_TRUE(shortFight) << "the guest's team has a card with a direct skill";
  server.SetFault(
      kCSBattleData,
      Fault::Stored(static_cast<int32_t>(msg::MessageID::SCBattleData), shortFight->ToByteArray()).Times(2));

  // Each wait's start and each request, with the real time of its frame.
  struct Stamp {
    std::string what;
    float real;
  };
  std::vector<Stamp> stamps;
  const std::string waitEvent = "phase " + std::to_string(static_cast<int32_t>(Phase::WaitingCmd));
  const std::string requestEvent = "request CSBattleData";
  size_t seen = trace.events.size();
  auto& sender = card_net::NetworkSender::Instance();
  const auto step = [&] {
    if (sender.busy.load()) {
      ASSERT_TRUE(ReplyQueued());
      card_net::NetManager::tick();
    }
    world->Step(kRealStep);
    for (; seen < trace.events.size(); ++seen)
      if (trace.events[seen] == waitEvent || trace.events[seen] == requestEvent)
        stamps.push_back({trace.events[seen], eng::Time::realtimeSinceStartup()});
  };
  const auto requests = [&] {
    return std::count_if(stamps.begin(), stamps.end(), [&](const Stamp& s) { return s.what == requestEvent; });
  };
  for (int frame = 0; frame < 32 * 120 && requests() < 2; ++frame) ASSERT_NO_FATAL_FAILURE(step());
  ASSERT_EQ(requests(), 2) << "auto-forward asked for fights 2 and 3";
  // Fight 3 starts; no second request went out for the second wait.
  for (int frame = 0; frame < 32 && PhaseNow() != Phase::TroopForward; ++frame) ASSERT_NO_FATAL_FAILURE(step());
  ASSERT_EQ(PhaseNow(), Phase::TroopForward);

  std::vector<std::string> order;
  for (const auto& s : stamps) order.push_back(s.what);
  ASSERT_EQ(order, (std::vector<std::string>{waitEvent, requestEvent, waitEvent, requestEvent}));
  const float firstRequest = stamps[1].real;
  EXPECT_LT(stamps[2].real - firstRequest, kWindow) << "the second wait starts within the window";
  EXPECT_GE(stamps[3].real - firstRequest, kWindow) << "held until the window has passed";
  EXPECT_LE(stamps[3].real - firstRequest, kWindow + kRealStep) << "and sent as soon as it has";
  std::vector<int32_t> rounds;
  for (const auto& f : FightRequests()) rounds.push_back(f.Round());
  EXPECT_EQ(rounds, (std::vector<int32_t>{1, 2, 3}));
}

// Between fights the player revives a dead card and moves a living one; the next request
// carries both, with the revives' cost, and its reply starts the march.
TEST_F(StageRoadTest, ARevivedAndAMovedCardGoIntoTheNextFightRequest) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = false;
  // The front card made to fall at the first blow (the enemies strike the lowest position
  // first: trainings below nothing leave it 1 hit point), the last one strong enough to win.
  auto guest = server.GetPlayer(me->accountID);
  int64_t front = -1;
  for (const int64_t guid : me->battleArray)
    if (guid != -1 && front == -1) front = guid;
  ASSERT_NE(front, guest->team.back());
  server.MakeFeeble(front);
  guest->FindCard(guest->team.back())->level = kStrongLevel;
  server.PutPlayer(*guest);
  StartFight(FirstStage());
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  ASSERT_TRUE(me->battleRoundData->isWin);
  world->Step();
  // Two revives bought already in this stage; the third costs 3000.
  me->reviveTimes = 2;
  me->money = 3000;

  std::shared_ptr<Games::LogicObject::BattleCard> dead;
  for (const auto& card : BattleCardManager::GetMe()->selfCards)
    if (card && card->state == 1) dead = card;
  ASSERT_TRUE(dead) << "an own card fell in fight 1";
  ASSERT_TRUE(world->Tap(dead->cardObject));
  ASSERT_TRUE(BoxManager::getYesButton());
  ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
  EXPECT_EQ(dead->state, 0);
  EXPECT_EQ(me->money, 0);
  ASSERT_EQ(me->reviveTimes, 3);
  world->Step();

  // A living card moved to the empty position of its row (the columns stand 200 apart).
  int32_t empty = -1;
  for (int32_t i = 0; i < 6 && empty < 0; ++i)
    if (me->battleArray[i] == -1) empty = i;
  ASSERT_GE(empty, 0);
  std::shared_ptr<Games::LogicObject::BattleCard> moved;
  for (const auto& card : BattleCardManager::GetMe()->selfCards)
    if (card && card->state == 0 && card->SlotIndex() / 3 == empty / 3) moved = card;
  ASSERT_TRUE(moved);
  const int64_t movedGuid = moved->cardGuid;
  ASSERT_TRUE(world->Press(moved->cardObject));
  // A drag moves the card by its screen distance scaled to a screen 1024 high.
  const float perUnit = static_cast<float>(eng::Screen::height()) / DraggableCard::kDragScale;
  ASSERT_TRUE(world->Drag({200.0f * perUnit * static_cast<float>(empty % 3 - moved->SlotIndex() % 3), 0.0f}));
  ASSERT_TRUE(world->Release());
  world->Step();
  ASSERT_EQ(me->battleArray[empty], movedGuid);

  const auto states = OwnStates();
  trace.events.clear();
  Press();
  ASSERT_TRUE(StepUntil([&] { return FightRequests().size() == 2; }, 5.0f));
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::TroopForward; }, 5.0f));
  const auto next = FightRequests()[1];
  EXPECT_EQ(next.Round(), 2);
  EXPECT_EQ(next.Cost_money(), 1000 * (1 + 2 + 3));
  std::map<int32_t, int32_t> sent;
  for (const auto& card : next.infoList()) {
    sent[card.Place_idx()] = card.State();
    if (card.Place_idx() == empty) {
      EXPECT_EQ(static_cast<int64_t>(card.Cardguid()), movedGuid);
    }
  }
  EXPECT_EQ(sent, states);
  EXPECT_EQ(sent.at(dead->SlotIndex()), 0) << "the revived card fights again";
}

// The client's tables lack the common skills the cards strike with, in both copies (as when the
// server knows skills the install does not): their hits land all the same, so the card the log
// kills in fight 1 is sent dead with fight 2, the server takes every fight and the close, and the
// stage ends won.
TEST_F(StageRoadTest, HitsOfASkillWithoutItsRowLandAndTheStageEndsWon) {
  const std::set<int32_t> missing{11001, 11002, 11003};
  beforeBoot = [&missing](LoginWorld& on) {
    std::ifstream in(SampleTables() / "Skill.txt");
    std::string kept;
    for (std::string line; std::getline(in, line);)
      if (!missing.count(std::atoi(line.c_str()))) kept += line + "\n";
    on.WriteBuiltInTable("Skill", kept);
  };
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = false;
  // The front card falls at the first blow, the last one is strong enough to win.
  auto guest = server.GetPlayer(me->accountID);
  int64_t front = -1;
  for (const int64_t guid : me->battleArray)
    if (guid != -1 && front == -1) front = guid;
  server.MakeFeeble(front);
  guest->FindCard(guest->team.back())->level = kStrongLevel;
  server.PutPlayer(*guest);
  const int32_t stage = FirstStage();
  const int32_t clearedBefore = guest->stages.at(stage);
  StartFight(stage);
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));

  // The log's own positions that a blow of a skill without its row left at 0 hp or below.
  std::set<int32_t> killedWithoutRow;
  std::set<int32_t> killed;
  for (const auto& turn : me->battleRoundData->battleRound.turns)
    for (const auto& step : turn.steps)
      for (const auto& hit : step.beAttackActions) {
        if (hit.cardIdx >= 6 || hit.curHp > 0) continue;
        killed.insert(hit.cardIdx);
        if (!step.attackActions.empty() && !QvGame::Table::TableManager::GetSkillByID(step.attackActions[0].skillId))
          killedWithoutRow.insert(hit.cardIdx);
      }
  ASSERT_FALSE(killedWithoutRow.empty()) << "a card falls to a skill the client's tables lack";
  EXPECT_GT(eng::test::World::CountLog(eng::LogType::Error, "Table file Skill.txt has no row"), 0u);
  std::map<int32_t, int32_t> fromLog;
  for (const auto& [place, state] : OwnStates()) fromLog[place] = killed.count(place) ? 1 : 0;
  EXPECT_EQ(OwnStates(), fromLog) << "the cards stand as the log left them";

  me->autoForward = true;
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 120.0f));
  const auto fights = FightRequests();
  ASSERT_EQ(fights.size(), 3u) << "no fight is refused";
  std::map<int32_t, int32_t> sent;
  for (const auto& card : fights[1].infoList()) sent[card.Place_idx()] = card.State();
  EXPECT_EQ(sent, fromLog);
  EXPECT_EQ(fights[1].Cost_money(), 0);
  EXPECT_TRUE(me->battleRoundData->isWin);
  ASSERT_EQ(CloseRequests().size(), 1u);
  const auto closed = server.GetPlayer(me->accountID);
  EXPECT_EQ(closed->fight.missionId, 0) << "the stage is closed on the server";
  EXPECT_EQ(closed->stages.at(stage), clearedBefore + 1);
}

// The game is killed during fight 2 of a stage fought with an assist, and started again with
// the preferences as they were on disk, against the server (the same accounts, from its data
// folder) on another port, so the login clears the saved formation. The resumed fight 2 plays
// on, fight 3 is asked for as it was without the kill (the assist's card among the cards, on
// their positions) and the stage ends as it did then, with the same drops on the counters.
TEST_F(StageRoadTest, AStageKilledDuringFightTwoEndsAfterARestartAsItWouldHave) {
  // The player's own arrangement, as the pre-battle screen's drag saves it: team slots 4, 0, 1,
  // the assist, team slots 2, 3.
  static constexpr std::array<int32_t, 6> kArrangement{4, 0, 1, -1, 2, 3};
  static constexpr int32_t kAssistPosition = 3;
  static constexpr int32_t kLentTemplate = 1391;
  static constexpr int32_t kLentHpTrainings = 100;
  const auto lend = [](GameServer& on) {
    Player lender = on.NewPlayer();
    lender.name = "Lender";
    lender.finishStep = 900;
    lender.team = {lender.AddCard(kLentTemplate)};
    // Strong enough to win the stage's three fights beside the ready guest's weak team.
    Player::Card* lent = lender.FindCard(lender.team.front());
    lent->level = kStrongLevel;
    lent->hpTimes = kLentHpTrainings;
    return on.PutPlayer(lender);
  };
  // Chooses the lender as the assist, arranges the formation, fights the stage from fight 1 with
  // auto-forward at speed 3, up to the stage's end or until stop() holds.
  const auto fight = [this](GameServer& on, int64_t lender, const std::function<bool()>& stop) {
    StageEnd end;
    auto* me = Obj_MyselfPlayer::GetMe();
    me->battleSpeed = 3;
    me->autoForward = true;
    auto assist = std::make_shared<AssistFriend>();
    assist->guid = lender;
    assist->cardGuid = on.GetPlayer(lender)->team.front();
    assist->cardTemplateId = kLentTemplate;
    me->curAssistFriend = assist;
    for (size_t i = 0; i < kArrangement.size(); ++i)
      me->battleArray[i] = kArrangement[i] < 0 ? assist->cardGuid : me->teamCards[static_cast<size_t>(kArrangement[i])];
    me->assistIndex = kAssistPosition;
    me->SavebattleArray();
    WatchEnd(end);
    StartFight(FirstStage(on));
    EXPECT_TRUE(StepUntil([] { return InScene(SceneNames::BattleScene); }, 10.0f));
    EXPECT_TRUE(StepUntil([&] { return stop ? stop() : InScene(SceneNames::MainScene); }, 180.0f));
    end.fights = FightRequests(on);
    trace.onSceneLoad = nullptr;
    return end;
  };
  const auto duringFightTwo = [] {
    return BattlePlayer::Find() && BattlePlayer::Find()->roundIndex == 2 && PhaseNow() == Phase::BattleRound;
  };

  // Without the kill.
  const int64_t lender = lend(server);
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(server, data_ / "uninterrupted"));
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  const StageEnd uninterrupted = fight(server, lender, {});
  ASSERT_EQ(uninterrupted.fights.size(), 3u);
  ASSERT_TRUE(uninterrupted.won) << "the stage is won with the assist";
  ASSERT_GT(uninterrupted.counters[0] + uninterrupted.counters[1] + uninterrupted.counters[2], 0);

  // The same, killed during fight 2.
  ServerOptions stored = Options();
  stored.dataDir = (data_ / "server").string();
  auto first = std::make_unique<GameServer>(stored);
  ASSERT_EQ(lend(*first), lender);
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(*first, data_ / "killed"));
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  const int32_t stage = FirstStage(*first);
  fight(*first, lender, duringFightTwo);
  world.reset();
  const auto again = std::make_unique<GameServer>(stored);
  ASSERT_NE(again->port(), first->port());
  first.reset();

  ASSERT_NO_FATAL_FAILURE(StartAndLogIn(*again, data_ / "killed"));
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::BattleScene) && BattlePlayer::Find(); }, 10.0f));
  world->Step();
  EXPECT_EQ(BattlePlayer::Find()->roundIndex, 2);
  // The new game's player goes on as the first did.
  Obj_MyselfPlayer::GetMe()->autoForward = true;
  StageEnd resumed;
  WatchEnd(resumed);
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 180.0f));
  trace.onSceneLoad = nullptr;
  resumed.fights = FightRequests(*again);

  ASSERT_EQ(resumed.fights.size(), 1u);
  EXPECT_EQ(resumed.fights[0].Round(), 3);
  EXPECT_TRUE(std::any_of(resumed.fights[0].infoList().begin(), resumed.fights[0].infoList().end(),
                          [](const msg::BattleCard& card) { return card.Isfriend() == 1; }))
      << "fight 3 is asked for with the assist's card";
  EXPECT_EQ(resumed.fights[0].ToByteArray(), uninterrupted.fights[2].ToByteArray())
      << "the same cards, positions and states as without the kill";
  EXPECT_TRUE(resumed.won);
  EXPECT_EQ(resumed.counters, uninterrupted.counters);
  EXPECT_EQ(CloseRequests(*again).size(), 1u);
  EXPECT_EQ(again->GetPlayer(Obj_MyselfPlayer::GetMe()->accountID)->stages.at(stage),
            server.GetPlayer(Obj_MyselfPlayer::GetMe()->accountID)->stages.at(stage));
}

// The close is refused (an error reply), gets no answer, or gets a reply that cannot be applied;
// the player gets on, told in a pop-up, and the close is never sent again.
TEST_F(StageRoadTest, CloseFailuresEndInTheMainScene) {
  struct Case {
    const char* name;
    Fault fault;
    size_t closes;
    bool told;
    // The fight's result waits in the main scene; else the player's data asked again holds the
    // stage still open, which the next login takes up.
    bool pending;
  };
  const Case cases[] = {
      {"refused", Fault::Error(19).Times(1), 1, true, true},
      // The pop-up's button asks for the player's data: the close may have been done.
      {"no answer", Fault::Silent().Times(1), 1, true, false},
      // Its request ends at once; the pop-up says the close may have been done.
      {"cut reply", Fault::Cut().Times(1), 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused close left the stage open; each case starts from the main screen.
    if (auto guest = server.GetPlayer(kGuest)) {
      guest->fight = {};
      server.PutPlayer(*guest);
    }
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    auto* me = Obj_MyselfPlayer::GetMe();
    me->battleSpeed = 3;
    me->autoForward = true;
    server.SetFault(kCSClearBattleData, c.fault);
    const size_t before = CloseRequests().size();
    StartFight(FirstStage());
    ASSERT_TRUE(StepUntil([&] { return CloseRequests().size() > before; }, 120.0f));
    if (c.told) {
      // A pop-up; its button goes on (or asks again).
      ASSERT_TRUE(StepUntil([] { return BoxManager::getCurrentBox() && BoxManager::getYesButton(); }, 30.0f));
      EXPECT_TRUE(InScene(SceneNames::BattleScene)) << "nothing moves while the pop-up is up";
      ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
    }
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    EXPECT_EQ(CloseRequests().size(), before + c.closes);
    ASSERT_TRUE(me->battleRoundData);
    EXPECT_EQ(me->battleRoundData->resultPending, c.pending);
    EXPECT_EQ(me->battleRoundData->isLastBattle, !c.pending);
    server.ClearFaults();
  }
}

// Whatever the server refuses the next fight with, the box's button leads out of the fight: the
// stage is closed as the server has it (its first fight, not cleared), the player's data is asked
// for, and the main screen opens without a result. Nothing is asked again.
TEST_F(StageRoadTest, EveryRefusalOfTheNextFightLeadsOutWithTheStageAsTheServerHasIt) {
  constexpr int32_t kRoundNotOpen = 290;
  constexpr int32_t kNoRow = 299;
  const std::pair<const char*, int32_t> cases[] = {
      {"a card the server does not take", 15},
      {"a locked stage", 16},
      {"a fight that has ended", 19},
      {"revives not paid for", 20},
      {"a lender the server does not know", 3},
      {"a request the server cannot read", 8},
      {"a fight the server's stage is not at", kRoundNotOpen},
      {"a code without a row of its own", kNoRow},
      {"no stamina, with its purchase offer", kNoStamina},
  };
  std::optional<Player> fresh;
  for (const auto& [why, code] : cases) {
    SCOPED_TRACE(why);
    if (fresh) server.PutPlayer(*fresh);
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    auto* me = Obj_MyselfPlayer::GetMe();
    if (!fresh) fresh = server.GetPlayer(me->accountID);
    me->battleSpeed = 3;
    me->autoForward = false;
    auto guest = server.GetPlayer(me->accountID);
    guest->FindCard(guest->team.back())->level = kStrongLevel;
    server.PutPlayer(*guest);
    const int32_t stage = FirstStage();
    const size_t fightsBefore = FightRequests().size();
    const size_t closesBefore = CloseRequests().size();
    StartFight(stage);
    ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
    server.SetFault(kCSBattleData, Fault::Error(code).Times(1));
    Press();
    // Each box's button, the purchase offer's included, until the main scene.
    for (int boxes = 0; boxes < 4 && !InScene(SceneNames::MainScene); ++boxes) {
      ASSERT_TRUE(StepUntil(
          [] { return InScene(SceneNames::MainScene) || (BoxManager::getCurrentBox() && BoxManager::getYesButton()); },
          30.0f));
      if (!InScene(SceneNames::MainScene)) {
        EXPECT_TRUE(InScene(SceneNames::BattleScene)) << "nothing moves while the box is up";
        ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
      }
    }
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    EXPECT_EQ(FightRequests().size(), fightsBefore + 2) << "fights 1 and 2, none asked again";
    EXPECT_EQ(CloseRequests().size(), closesBefore + 1);
    std::vector<int32_t> order;
    for (const auto& r : server.Requests())
      if (r.messageId == kCSClearBattleData || r.messageId == static_cast<int32_t>(msg::MessageID::CSAskUserData))
        order.push_back(r.messageId);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[order.size() - 2], kCSClearBattleData);
    EXPECT_EQ(order.back(), static_cast<int32_t>(msg::MessageID::CSAskUserData)) << "the player's data after the close";
    const auto closed = server.GetPlayer(me->accountID);
    EXPECT_EQ(closed->fight.missionId, 0) << "closed on the server";
    EXPECT_EQ(closed->stages.at(stage), fresh->stages.at(stage)) << "not cleared";
    EXPECT_EQ(me->money, closed->money);
    EXPECT_EQ(me->cardBagList.size(), closed->cards.size());
    EXPECT_FALSE(me->battleRoundData && me->battleRoundData->resultPending) << "no result window";
    server.ClearFaults();
  }
}

// Fight 2's reply comes after the waiting box has given up: its button asks again, and the
// server, which has played fight 2, answers with the reply it kept instead of refusing it. The
// stage goes on, charged once, and the late reply, let go after the fight, changes nothing.
TEST_F(StageRoadTest, AFightAnsweredLateIsAskedAgainAndTheServerAnswersAsItPlayedIt) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = false;
  auto guest = server.GetPlayer(me->accountID);
  guest->FindCard(guest->team.back())->level = kStrongLevel;
  server.PutPlayer(*guest);
  const int32_t stage = FirstStage();
  const int32_t clearedBefore = guest->stages.at(stage);
  StartFight(stage);
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  const int32_t power = server.GetPlayer(me->accountID)->power;

  server.SetFault(kCSBattleData, Fault::Delay(10 * 60 * 1000).Times(1));
  Press();
  ASSERT_TRUE(StepUntil([] { return BoxManager::getCurrentBox() && BoxManager::getYesButton(); }, 60.0f));
  const Player played = *server.GetPlayer(me->accountID);
  ASSERT_EQ(played.fight.round, 2) << "the server has played fight 2";
  ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::TroopForward; }, 10.0f));
  msg::DataBattle kept;
  kept.ParseFrom(played.fight.log);
  EXPECT_EQ(me->battleRoundData->battleRound.turns.size(), static_cast<size_t>(kept.roundsCount()))
      << "fight 2 as the server played it";
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  server.ClearFault(kCSBattleData);

  me->autoForward = true;
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 90.0f));
  std::vector<int32_t> rounds;
  for (const auto& f : FightRequests()) rounds.push_back(f.Round());
  EXPECT_EQ(rounds, (std::vector<int32_t>{1, 2, 2, 3}));
  const auto closed = server.GetPlayer(me->accountID);
  EXPECT_EQ(closed->power, power) << "the stage's stamina was charged at its start only";
  EXPECT_EQ(closed->stages.at(stage), clearedBefore + 1);
  EXPECT_EQ(closed->fight.missionId, 0);
}

// Fight 2's reply comes cut short: the request ends at once, its box's button asks again, and the
// server answers with the reply it kept. The stage goes on, charged once.
TEST_F(StageRoadTest, AFightWhoseReplyIsCutIsAskedAgainAndTheServerAnswersAsItPlayedIt) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  auto* me = Obj_MyselfPlayer::GetMe();
  me->battleSpeed = 3;
  me->autoForward = false;
  auto guest = server.GetPlayer(me->accountID);
  guest->FindCard(guest->team.back())->level = kStrongLevel;
  server.PutPlayer(*guest);
  const int32_t stage = FirstStage();
  const int32_t clearedBefore = guest->stages.at(stage);
  StartFight(stage);
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::WaitingCmd; }, 60.0f));
  const int32_t power = server.GetPlayer(me->accountID)->power;

  server.SetFault(kCSBattleData, Fault::Cut().Times(1));
  Press();
  const std::string again =
      QvGame::Table::TableManager::GetPopupByID(BoxManager::kUnreadableAnswerPopup)->get_Content();
  ASSERT_TRUE(StepUntil([&] { return LoginWorld::OpenBoxText() == again; }, 60.0f)) << LoginWorld::OpenBoxText();
  const Player played = *server.GetPlayer(me->accountID);
  ASSERT_EQ(played.fight.round, 2) << "the server has played fight 2";
  ASSERT_TRUE(world->Tap(BoxManager::getYesButton()));
  ASSERT_TRUE(StepUntil([] { return PhaseNow() == Phase::TroopForward; }, 10.0f));
  msg::DataBattle kept;
  kept.ParseFrom(played.fight.log);
  EXPECT_EQ(me->battleRoundData->battleRound.turns.size(), static_cast<size_t>(kept.roundsCount()))
      << "fight 2 as the server played it";

  me->autoForward = true;
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 90.0f));
  std::vector<int32_t> rounds;
  for (const auto& f : FightRequests()) rounds.push_back(f.Round());
  EXPECT_EQ(rounds, (std::vector<int32_t>{1, 2, 2, 3}));
  const auto closed = server.GetPlayer(me->accountID);
  EXPECT_EQ(closed->power, power) << "the stage's stamina was charged at its start only";
  EXPECT_EQ(closed->stages.at(stage), clearedBefore + 1);
}

// The server's player holds an open fight whose fight number is outside the stage's fights (a
// file edited by hand, or an older server's): the login does not resume it but says so, and the
// player lands on the main screen with the stage not cleared.
TEST_F(StageRoadTest, AResumedFightOutsideTheStagesFightsLandsOnTheMainScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
  ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
  const int64_t account = Obj_MyselfPlayer::GetMe()->accountID;
  const int32_t stage = FirstStage();
  for (const int32_t fight : {0, -1, 4}) {
    SCOPED_TRACE(fight);
    Player guest = *server.GetPlayer(account);
    const int32_t cleared = guest.stages.at(stage);
    msg::DataBattle battle;
    battle.SetWin_idx(0);
    battle.SetMissionID(stage);
    battle.SetRound_count(fight);
    msg::BattleCard card;
    card.SetCardguid(static_cast<uint64_t>(guest.team.front()));
    card.SetPlace_idx(0);
    card.SetState(0);
    battle.AddUserCard(card);
    guest.fight = {};
    guest.fight.missionId = stage;
    guest.fight.round = fight;
    guest.fight.won = true;
    guest.fight.log = battle.ToByteArray();
    server.PutPlayer(guest);
    const size_t fights = FightRequests().size();
    ASSERT_NO_FATAL_FAILURE(StartAndLogIn());
    ASSERT_TRUE(StepUntil([] { return InScene(SceneNames::MainScene); }, 10.0f));
    EXPECT_EQ(eng::test::World::CountLog(eng::LogType::Error, "its fight " + std::to_string(fight) + " is not one"),
              1u);
    EXPECT_EQ(FightRequests().size(), fights);
    EXPECT_EQ(server.GetPlayer(account)->stages.at(stage), cleared);
  }
}

}  // namespace
