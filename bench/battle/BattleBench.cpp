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

#include "GameServer.h"
#include "battle/BattleScenes.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/replay/BattlePlayer.h"
#include "core/BattleStandInAssets.h"
#include "core/BoxManager.h"
#include "core/BoxPrefabs.h"
#include "core/GameManager.h"
#include "core/SceneNames.h"
#include "core/StandInAssets.h"
#include "core/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reset.h"
#include "engine/Scenes.h"
#include "engine/Time.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/HTTPClientAPI.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkReceiver.h"
#include "protocol/net/NetworkSender.h"
#include "protocol/net/UIListener.h"
#include "tables/TableManager.h"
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

void SetUpEngine() {
  eng::ResetEngine();
  eng::Debug::SetEcho(std::getenv("BATTLE_BENCH_ECHO") != nullptr);
  eng::PlayerPrefs::ResetForTests();
  eng::Application::SetResourcesPath(BATTLE_BENCH_RESOURCES);
  QvGame::Table::TableManager::ResetAll();
  BoxManager::ResetForTests();
  Obj_MyselfPlayer::ReleaseMe();
  StandInAssets::RegisterCore();
  StandInAssets::RegisterSounds();
  StandInAssets::RegisterNamedByTables();
  BattleStandInAssets::Register();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  BattleHudPrefabs::Register();
  BattleScenes::Register();
  // The main scene is where a stage ends; a camera is all its pop-ups need.
  eng::Scenes::Register(SceneNames::MainScene, [] {
    auto camera = eng::GameObject::Create("Main Camera");
    camera->SetTag(eng::Camera::kMainCameraTag);
    camera->AddComponent<eng::Camera>();
  });
  // The game's manager, with its one-second tick that applies the replies.
  GameManager::get_Instance()->initGame();
  GuideManager::get_Instance()->guideStep = GuideManager::GUIDE_END;
  NetManager::Reset();
  NetManager::registierPacketHandler(std::make_unique<NetworkReceiver>());
  NetworkSender::Instance().busy = false;
  UIListener::Instance().callback = nullptr;
  UIListener::Instance().waiting = false;
  HTTPClientAPI::cleanSessionId();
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
  options.tablesDir = std::string(BATTLE_BENCH_RESOURCES) + "/tables";
  options.readyGuest = true;
  options.readyGuestLevel = kGuestLevel;
  options.logRequests = false;
  return options;
}

// ---------------------------------------------------------------- a stage headless

// The first stage's three fights from the fight request to the main scene, at speed 3 with
// auto-forward, as the pre-battle screen starts them.
void BM_StageOfThreeFights(benchmark::State& state) {
  SetUpEngine();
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
      for (const auto& e : eng::Debug::Entries())
        if (e.type == eng::LogType::Error) std::fprintf(stderr, "error: %s\n", e.message.c_str());
      state.SkipWithError(where.c_str());
      return;
    }
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_per_real"] = realSeconds > 0 ? gameSeconds / realSeconds : 0;
  eng::ResetEngine();
}
BENCHMARK(BM_StageOfThreeFights)->Unit(benchmark::kMillisecond);

// Prints the rows, then the stage's game time over its real time.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (const auto it = run.counters.find("game_per_real"); it != run.counters.end()) gamePerReal_ = it->second.value;
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (gamePerReal_ > 0) std::printf("stage: game time / real time %8.0f (goal: at least 1000)\n", gamePerReal_);
  }

 private:
  double gamePerReal_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
