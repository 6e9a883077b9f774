// The battle headless, each beside a figure or a baseline from the same run:
// - a stage of three fights replayed against the local game server over loopback (nothing
//   drawn, stand-in clip data, frames stepped as fast as they go but for the round trips,
//   which are waited for): the game time it covers against the real time it took, which should
//   be at least 1000 times; a stage counts only when the replay asked for its three fights and
//   the server recorded it won;
// - a frame of the battle scene with twelve cards on the field, in a round of a fight the
//   server's log builder computed: the engine's whole frame (clock, start pass, every live
//   script's Update, coroutines, the stand-in animation step, timers, every LateUpdate, the end
//   of frame), against a bare loop from the same start that steps the clock and makes the same
//   Update calls, animation steps and LateUpdate calls with none of the frame's bookkeeping: at
//   most 1.3 times.
// The program needs the sample tables (resources/tables of the checkout): without them it says
// so and exits with 1. The figures are printed after the rows. BATTLE_BENCH_ECHO set in the
// environment echoes the game's log.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BattleLog.h"
#include "BenchClient.h"
#include "GameServer.h"
#include "GameTables.h"
#include "RatioReporter.h"
#include "battle/BattleRoundData.h"
#include "battle/BattleScenes.h"
#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCardManager.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "battle/replay/BattleTrace.h"
#include "core/SceneNames.h"
#include "core/roots/AudioManager.h"
#include "core/roots/GameManager.h"
#include "core/roots/StandInAssets.h"
#include "engine/AnimationSteppers.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MonoBehaviour.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/login/AccountManager.h"
#include "protocol/messages/Messages.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "tutorial/GuideManager.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using namespace card_net;

namespace {

constexpr float kStep = 1.0f / 32.0f;
constexpr int kFrameCap = 100000;
constexpr int32_t kTopSpeed = 3;
// Past the speed button's level, as the run command's guest.
constexpr int32_t kGuestLevel = 10;
constexpr int32_t kFullStamina = 999;

bool Echo() { return std::getenv("BATTLE_BENCH_ECHO") != nullptr; }

// The client with the battle's art, prefabs and scenes; the main scene is where a stage ends,
// and a camera is all its pop-ups need.
void StartBattleClient() {
  BenchClient::StartUp(Echo());
  Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterSounds();
  StandInAssets::RegisterNamedByTables();
  BattleStandInAssets::Register();
  BattleHudPrefabs::Register();
  BattleScenes::Register();
  eng::Scenes::Register(SceneNames::MainScene, [] { BenchClient::AddMainCamera(); });
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
}

// The game's manager, with its one-second tick that applies the replies, and the network layer
// fresh.
void StartNetwork() {
  GameManager::get_Instance()->initGame();
  NetworkSender::ResetForTests();
}

std::string TablesDir() { return BenchClient::ResourcesDir() + "/tables"; }

// The failure lines (errors, and exceptions a script threw) the game logged since the last
// clear, one per line.
std::string ErrorLines() {
  std::string out;
  for (const auto& e : eng::Debug::Entries())
    if (e.type == eng::LogType::Error || e.type == eng::LogType::Exception) out += "error: " + e.message + "\n";
  return out;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

// A request in flight is waited for until its reply is queued: the loopback round trip is the
// only pause of the replay.
void AwaitReply() {
  WaitFor([] { return NetManager::pendingCount() > 0 || !NetworkSender::Instance().busy.load(); });
}

// Sends a request outside the scene and applies its reply at once.
bool Deliver(const std::function<void(UIListener::OnReceive)>& send) {
  bool ok = false;
  send([&ok](bool result) { ok = result; });
  AwaitReply();
  NetManager::tick();
  return ok;
}

ServerOptions StageServerOptions() {
  ServerOptions options;
  options.tablesDir = TablesDir();
  options.readyGuest = true;
  options.readyGuestLevel = kGuestLevel;
  options.logRequests = false;
  return options;
}

// ---------------------------------------------------------------- a stage headless

constexpr size_t kFightsPerStage = 3;
constexpr int32_t kStrongCardLevel = 40;

// The fights a stage asked for: the first is asked before the battle scene loads, each later
// one by the replay, which reports its requests here.
class FightRequests : public BattleTrace {
 public:
  size_t asked = 0;
  void RequestSent(float, std::string_view request) override { asked += request == "CSBattleData" ? 1 : 0; }
};

// The observer set while it lives.
struct Observing {
  explicit Observing(BattleTrace& observer) { BattleTrace::Set(&observer); }
  ~Observing() { BattleTrace::Set(nullptr); }
  Observing(const Observing&) = delete;
  Observing& operator=(const Observing&) = delete;
};

// The first stage's three fights from the fight request to the main scene, at speed 3 with
// auto-forward, as the pre-battle screen starts them.
void BM_StageOfThreeFights(benchmark::State& state) {
  StartBattleClient();
  StartNetwork();
  ::GameServer server(StageServerOptions());
  HTTPClientAPI::serverUri = server.BaseUrl() + ::GameServer::GamePath;
  // The team's last card strong enough to win all three fights.
  Player ready = server.NewPlayer();
  if (Player::Card* strong = ready.team.empty() ? nullptr : ready.FindCard(ready.team.back()))
    strong->level = kStrongCardLevel;
  const int64_t guest = server.PutPlayer(ready);
  // The device holds the guest's key, as its first login would have left it.
  AccountManager::KeepGuest(AccountManager::CurrentServer(), guest, server.AddDeviceKey(guest));
  if (!Deliver([&](auto done) { NetworkSender::Instance().Login(done, std::to_string(guest), 0); }) ||
      !Deliver([](auto done) { NetworkSender::Instance().GetUserInfo(done); })) {
    state.SkipWithError("the guest did not log in");
    return;
  }
  auto* me = Obj_MyselfPlayer::GetMe();
  if (me->normalCopys.empty() || !me->normalCopys.front()) {
    state.SkipWithError("the user data holds no stage");
    return;
  }
  FightRequests laterFights;
  const Observing observing(laterFights);
  double gameSeconds = 0;
  double realSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each stage costs stamina; the next one starts full.
    auto player = server.GetPlayer(guest);
    player->power = kFullStamina;
    server.PutPlayer(*player);
    const int32_t clearedBefore = player->stages[me->normalCopys.front()->id];
    laterFights.asked = 0;
    eng::Debug::Clear();
    me->curSubCopy = me->normalCopys.front();
    me->battleSpeed = kTopSpeed;
    me->autoForward = true;
    state.ResumeTiming();

    const auto begin = std::chrono::steady_clock::now();
    const float gameBegin = eng::Time::time();
    bool asked = Deliver([&](auto done) { NetworkSender::Instance().AskBattleData(done, 1, me->curSubCopy->id); });
    if (!asked || !eng::Engine::LoadSceneNow(SceneNames::BattleScene)) {
      state.SkipWithError("the first fight was not given");
      return;
    }
    int frame = 0;
    for (; frame < kFrameCap && eng::Application::loadedLevelName() != SceneNames::MainScene; ++frame) {
      if (NetworkSender::Instance().busy.load()) AwaitReply();
      eng::Engine::Step(kStep);
    }
    gameSeconds += eng::Time::time() - gameBegin;
    realSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (frame == kFrameCap) {
      auto player = BattlePlayer::Find();
      const std::string where = "the stage did not end (scene " + eng::Application::loadedLevelName() + ", phase " +
                                std::to_string(player ? static_cast<int>(player->battlePhase) : -1) + ")";
      std::fprintf(stderr, "%s", ErrorLines().c_str());
      state.SkipWithError(where.c_str());
      return;
    }
    // Only a won stage of three fights counts: a stage lost early reaches the main scene too.
    state.PauseTiming();
    const size_t fights = 1 + laterFights.asked;
    const int32_t cleared = server.GetPlayer(guest)->stages[me->curSubCopy->id];
    if (fights != kFightsPerStage || cleared != clearedBefore + 1) {
      const std::string lost = "the stage was not won in three fights (" + std::to_string(fights) + " fought, " +
                               (me->battleRoundData->isWin ? "the last won" : "the last lost") + ")";
      state.SkipWithError(lost.c_str());
      return;
    }
    state.ResumeTiming();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_per_real"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
  BenchClient::ShutDown();
}
BENCHMARK(BM_StageOfThreeFights)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- twelve cards on the field

// Frames measured per run: 100 s of a round at speed 1, in which every card stays alive.
constexpr int kRoundFrames = 3200;
constexpr int kRuns = 5;
// Frames allowed for the march and the round's start.
constexpr int kRoundStartCap = 2000;
// A stage without prompts; its first fight.
constexpr int32_t kPlainStage = 3;
constexpr int32_t kCardsPerSide = 6;
// Hit point trainings that keep every card alive through the measured frames.
constexpr int32_t kSturdy = 2000;
constexpr uint32_t kFightSeed = 12;

// Counts what the replay did, to show that the frame and the bare loop did the same.
class WorkCount : public BattleTrace {
 public:
  int steps = 0;
  int hits = 0;
  int buffs = 0;
  int deaths = 0;
  void StepStarted(float, int32_t, int32_t, int32_t, int32_t) override { ++steps; }
  void HitEnded(float, int32_t, int32_t, int32_t) override { ++hits; }
  void BuffShown(float, int32_t, int32_t, int32_t) override { ++buffs; }
  void BuffChanged(float, int32_t, int32_t, int32_t) override { ++buffs; }
  void BuffRemoved(float, int32_t, int32_t) override { ++buffs; }
  void CardDied(float, int32_t) override { ++deaths; }
  bool operator==(const WorkCount& o) const {
    return steps == o.steps && hits == o.hits && buffs == o.buffs && deaths == o.deaths;
  }
};

// Six cards of the sample tables against the next six, as the local game server computes a
// fight: its reply as the client receives it.
kelgame::message::SCBattleData TwelveCardFight() {
  const GameTables tables(TablesDir());
  const std::vector<int32_t> ids = GameTables::Ids(tables.Card());
  std::vector<BattleLog::Fighter> sides;
  for (int32_t place = 0; place < 2 * kCardsPerSide && static_cast<size_t>(place) < ids.size(); ++place) {
    BattleLog::Fighter f;
    f.guid = static_cast<uint64_t>(place + 1);
    f.templateId = ids[static_cast<size_t>(place)];
    f.place = place;
    f.hpTimes = kSturdy;
    sides.push_back(f);
  }
  std::mt19937 random(kFightSeed);
  kelgame::message::DataBattle battle = BattleLog::Fight(tables, sides, random);
  battle.SetMissionID(kPlainStage);
  battle.SetRound_count(1);
  kelgame::message::SCBattleData reply;
  reply.SetBattle(battle);
  // A fight reply carries the stage progress; none is recorded by a round that ends no stage.
  reply.SetCopyData(kelgame::message::PBUserCopyData{});
  return reply;
}

size_t CardsAlive() {
  size_t alive = 0;
  for (const auto* side : {&BattleCardManager::GetMe()->selfCards, &BattleCardManager::GetMe()->otherCards})
    for (const auto& card : *side)
      if (card && card->state == 0) ++alive;
  return alive;
}

bool InRound() {
  auto player = BattlePlayer::Find();
  return player && player->battlePhase == BattlePlayer::BattlePhase::BattleRound;
}

// The battle scene of the twelve-card fight, stepped to its round's first step. Empty when the
// scene lacks anything (the reason is returned); the counts start at the round.
std::optional<std::string> StartTwelveCardRound(WorkCount& count) {
  eng::Debug::Clear();
  StartBattleClient();
  auto* me = Obj_MyselfPlayer::GetMe();
  me->curSubCopy = std::make_shared<Games::LogicObject::SubCopy>(kPlainStage);
  me->battleSpeed = 1;
  me->autoForward = false;
  me->battleRoundData->SetBattleData(TwelveCardFight());
  BattleTrace::Set(&count);
  if (!eng::Engine::LoadSceneNow(SceneNames::BattleScene)) return "no battle scene";
  for (int frame = 0; frame < kRoundStartCap && (!InRound() || count.steps == 0); ++frame) eng::Engine::Step(kStep);
  if (!InRound()) return "the fight did not reach its round";
  if (CardsAlive() != 2 * kCardsPerSide) return "the round starts without twelve cards";
  count = WorkCount();
  return std::nullopt;
}

// Ends a run of twelve-card frames: every failure line fails the benchmark, then the run's own
// finding (empty: none), then a field that lost a card or left its round (the frames were not
// all of twelve cards).
void EndTwelveCardRound(benchmark::State& state, const WorkCount& count, const std::string& finding = {}) {
  const std::string errors = ErrorLines();
  if (!errors.empty()) {
    std::fprintf(stderr, "%s", errors.c_str());
    state.SkipWithError("the replay logged failures");
  } else if (!finding.empty()) {
    state.SkipWithError(finding.c_str());
  } else if (!InRound() || CardsAlive() != 2 * kCardsPerSide) {
    state.SkipWithError("the measured frames were not all of a round with twelve cards");
  }
  state.counters["steps"] = count.steps;
  state.counters["hits"] = count.hits;
  state.counters["buffs"] = count.buffs;
  BattleTrace::Set(nullptr);
  BenchClient::ShutDown();
}

// What the frame measured last did, for the bare loop to match.
std::optional<WorkCount> gFrameWork;

// The engine's frame in the battle round.
void BM_BattleFrameTwelveCards(benchmark::State& state) {
  WorkCount count;
  if (const auto failed = StartTwelveCardRound(count)) {
    state.SkipWithError(failed->c_str());
    return;
  }
  for (auto _ : state) eng::Engine::Step(kStep);
  gFrameWork = count;
  EndTwelveCardRound(state, count);
}
BENCHMARK(BM_BattleFrameTwelveCards)->Iterations(kRoundFrames)->Repetitions(kRuns)->Unit(benchmark::kMicrosecond);

using Hook = bool (eng::MonoBehaviour::*)() const;

// The scene's live scripts (enabled, on an active object, not destroyed) whose class has the
// hook, in hierarchy order: the battle's root holds the field, the cards, the HUD and the skills'
// objects; the camera and the sound manager are the others.
std::vector<eng::MonoBehaviour*> LiveScripts(Hook uses) {
  std::vector<eng::MonoBehaviour*> scripts;
  for (const auto root : {std::string_view(BattlePlayer::BattlePlayerObjectName), BattleScenes::CameraObjectName,
                          std::string_view(AudioManager::ObjectName)})
    if (auto go = eng::GameObject::Find(root))
      for (const auto& script : go->GetComponentsInChildren<eng::MonoBehaviour>(true))
        if ((script.get()->*uses)() && !script->destroyPending() && script->isActiveAndEnabled())
          scripts.push_back(script.get());
  return scripts;
}

// The same round from the same start, stepped by hand: the clock, each live updater's Update,
// the stand-in animation step, each live late updater's LateUpdate. The lists are taken once, and
// there is no Start, coroutine, timer, teardown or scene pass: checked after the run, the round
// made, woke, stopped and destroyed no script, and the replay did the frame's work.
void BM_BareBattleLoop(benchmark::State& state) {
  WorkCount count;
  if (const auto failed = StartTwelveCardRound(count)) {
    state.SkipWithError(failed->c_str());
    return;
  }
  const std::vector<eng::MonoBehaviour*> updaters = LiveScripts(&eng::MonoBehaviour::usesUpdate);
  const std::vector<eng::MonoBehaviour*> lateUpdaters = LiveScripts(&eng::MonoBehaviour::usesLateUpdate);
  for (auto _ : state) {
    eng::Time::Advance(kStep);
    for (eng::MonoBehaviour* s : updaters) s->Update();
    eng::AnimationSteppers::Run(eng::Time::deltaTime());
    for (eng::MonoBehaviour* s : lateUpdaters) s->LateUpdate();
  }
  state.counters["updaters"] = static_cast<double>(updaters.size());
  std::string finding;
  if (gFrameWork && !(*gFrameWork == count))
    finding = "the bare loop replayed other work than the frame";
  else if (LiveScripts(&eng::MonoBehaviour::usesUpdate) != updaters ||
           LiveScripts(&eng::MonoBehaviour::usesLateUpdate) != lateUpdaters)
    finding = "the live scripts changed in the run: the bare loop's lists are not the frame's";
  EndTwelveCardRound(state, count, finding);
}
BENCHMARK(BM_BareBattleLoop)->Iterations(kRoundFrames)->Repetitions(kRuns)->Unit(benchmark::kMicrosecond);

// The server's fights and the twelve cards are the sample tables': without them nothing measured
// would be the game's.
bool TablesRead() {
  try {
    if (!GameTables(TablesDir()).Empty()) return true;
    std::fprintf(stderr, "battle_bench: no table file in %s\n", TablesDir().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "battle_bench: the tables in %s do not read: %s\n", TablesDir().c_str(), e.what());
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!TablesRead()) return 1;
  // The runs of both sides alternate, so that a busy machine weighs on both alike.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  RatioReporter reporter({{"BM_BattleFrameTwelveCards", "BM_BareBattleLoop", 1.3}},
                         {{"BM_StageOfThreeFights", "game_per_real", "stage: game time / real time",
                           RatioReporter::Figure::Bound::AtLeast, 1000}});
  return reporter.Main(static_cast<int>(args.size()), args.data());
}
