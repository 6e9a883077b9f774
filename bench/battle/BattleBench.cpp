// A stage of three fights replayed headless against the local game server over loopback (nothing
// drawn, stand-in clip data, frames stepped as fast as they go but for the round trips, which are
// waited for): the game time it covers against the real time it took, which should be at least
// 1000 times. The figure is printed after the rows. BATTLE_BENCH_ECHO set in the environment
// echoes the game's log.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchClient.h"
#include "GameServer.h"
#include "RatioReporter.h"
#include "battle/BattleScenes.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "core/BattleStandInAssets.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "core/StandInAssets.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"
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
  NetManager::Reset();
  NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
  NetworkSender::Instance().busy = false;
  UIListener::Instance().callback = nullptr;
  UIListener::Instance().waiting = false;
  HTTPClientAPI::cleanSessionId();
}

std::string TablesDir() { return BenchClient::ResourcesDir() + "/tables"; }

// The error lines the game logged since the last clear, one per line.
std::string ErrorLines() {
  std::string out;
  for (const auto& e : eng::Debug::Entries())
    if (e.type == eng::LogType::Error) out += "error: " + e.message + "\n";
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

// The first stage's three fights from the fight request to the main scene, at speed 3 with
// auto-forward, as the pre-battle screen starts them.
void BM_StageOfThreeFights(benchmark::State& state) {
  StartBattleClient();
  StartNetwork();
  ::GameServer server(StageServerOptions());
  HTTPClientAPI::serverUri = server.BaseUrl() + ::GameServer::GamePath;
  const int64_t guest = server.PutPlayer(server.NewPlayer());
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
  double gameSeconds = 0;
  double realSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Each stage costs stamina; the next one starts full.
    auto player = server.GetPlayer(guest);
    player->power = kFullStamina;
    server.PutPlayer(*player);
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
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_per_real"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
  BenchClient::ShutDown();
}
BENCHMARK(BM_StageOfThreeFights)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter({}, {{"game_per_real", "stage: game time / real time", "at least 1000"}});
  return reporter.Main(argc, argv);
}
