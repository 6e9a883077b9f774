#include "ClientApp.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>

#include "ALSystemLib/LinuxSystem.h"
#include "AccountWalk.h"
#include "CardsWalk.h"
#include "FriendsWalk.h"
#include "GameRegistry.h"
#include "GrowthWalk.h"
#include "LevelUpWalk.h"
#include "LotteryWalk.h"
#include "MainRoadWalk.h"
#include "NewPlayerWalk.h"
#include "OrvekResUpdate/Orvek_log.h"
#include "RandomWalk.h"
#include "ShopWalk.h"
#include "TasksWalk.h"
#include "core/SceneNames.h"
#include "core/roots/Transfers.h"
#include "engine/Application.h"
#include "engine/DataFolderLock.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/File.h"
#include "engine/HierarchyDump.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "native/NativeBridge.h"
#include "native/ResUpdate.h"
#include "protocol/net/NetManager.h"
#include "protocol/net/NetworkSender.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t gStop = 0;

// Why the folder cannot be used with the access mode, in the system's words; empty when it can.
std::string FolderProblem(const fs::path& path, int mode) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(status)) return std::generic_category().message(ENOTDIR);
  if (access(path.c_str(), mode) != 0) return std::generic_category().message(errno);
  return {};
}

void PrintDump(std::ostream& out, const std::string& when) {
  char head[96];
  std::snprintf(head, sizeof head, "=== %s: %s (frame %d, %.2f s)\n", when.c_str(),
                eng::Application::loadedLevelName().c_str(), eng::Time::frameCount(),
                static_cast<double>(eng::Time::time()));
  out << head << eng::HierarchyDump::DumpScene();
  out.flush();
}

}  // namespace

void ClientApp::RequestStop() { gStop = 1; }

std::string ClientApp::FindResources(const std::string& executablePath) {
  std::error_code ec;
  const fs::path dir = fs::absolute(executablePath, ec).parent_path();
  for (const fs::path& candidate : {dir / "resources", dir.parent_path() / "share" / "cardclient" / "resources"})
    if (fs::is_directory(candidate, ec)) return candidate.string();
  return {};
}

int ClientApp::Run(const ClientOptions& options, const std::string& executablePath, std::ostream& out,
                   std::ostream& err) {
  std::string resources = options.resourcesPath;
  if (resources.empty()) {
    resources = FindResources(executablePath);
    if (resources.empty()) {
      err << "cardclient: no resources folder installed with the client; give one with --resources\n";
      return ClientOptions::UsageError;
    }
  }
  if (const std::string problem = FolderProblem(resources, R_OK | X_OK); !problem.empty()) {
    err << "cardclient: cannot read the resources folder '" << resources << "': " << problem << "\n";
    return ClientOptions::UsageError;
  }
  const std::string data = options.dataPath.empty() ? eng::Application::DefaultPersistentDataPath() : options.dataPath;
  std::error_code made;
  fs::create_directories(data, made);
  if (std::string problem = FolderProblem(data, R_OK | W_OK | X_OK); !problem.empty()) {
    // A folder that is not there says why it could not be made.
    std::error_code there;
    if (made && !fs::exists(data, there)) problem = made.message();
    err << "cardclient: cannot use the data folder '" << data << "': " << problem << "\n";
    return ClientOptions::UsageError;
  }
  // Two clients on one folder would each make a guest of their own and save over each other's
  // keys: the second start ends before it reads the preferences.
  eng::DataFolderLock folderLock;
  if (const auto lock = folderLock.Take(data); lock.outcome != eng::DataFolderLock::Outcome::Taken) {
    if (lock.outcome == eng::DataFolderLock::Outcome::InUse) {
      err << "cardclient: the data folder '" << data << "' is in use by another client"
          << (lock.detail.empty() ? std::string() : " (process " + lock.detail + ")")
          << "; end that client first, or give this one another folder with --data\n";
      return FolderInUse;
    }
    err << "cardclient: cannot use the data folder '" << data << "': " << lock.detail << "\n";
    return ClientOptions::UsageError;
  }
  // Normal events stay in the kept log; the log's lines and the walk's share one stream, in the
  // order they happened.
  if (!options.verbose) {
    eng::Debug::SetEchoLevel(eng::LogType::Warning);
    orvek::Orvek_log::setEcho(false);
  }
  eng::Debug::SetEchoStream(stdout);
  out << std::unitbuf;
  eng::Application::SetResourcesPath(fs::absolute(resources).lexically_normal().string());
  eng::Application::SetPersistentDataPath(fs::absolute(data).lexically_normal().string());
  // The updater keeps its log and cache in the documents folder, which is the data folder here.
  LinuxSystem::setDocumentDirectory(eng::Application::persistentDataPath());
  NativeBridge::Start();

  const std::string prefsFile = eng::PlayerPrefs::FilePath();
  const bool hadPrefs = eng::File::Exists(prefsFile);
  const int run = eng::PlayerPrefs::GetInt(RunCountKey, 0) + 1;
  eng::PlayerPrefs::SetInt(RunCountKey, run);
  // A file that could not be read back (the store logs it) holds no run count either.
  const char* prefsState = !hadPrefs ? "no preferences yet, they go to "
                           : run > 1 ? "preferences loaded from "
                                     : "no run count in the preferences at ";
  out << "cardclient: data folder " << eng::Application::persistentDataPath() << "; " << prefsState << prefsFile
      << "; run " << run << "\n";

  GameRegistry::Register();
  const bool walking = options.walk != ClientOptions::Walk::None;
  std::unique_ptr<MainRoadWalk> walk;
  if (options.walk == ClientOptions::Walk::NewPlayer)
    walk = std::make_unique<NewPlayerWalk>(out);
  else if (options.walk == ClientOptions::Walk::Cards)
    walk = std::make_unique<CardsWalk>(out);
  else if (options.walk == ClientOptions::Walk::LevelUp)
    walk = std::make_unique<LevelUpWalk>(out);
  else if (options.walk == ClientOptions::Walk::Lottery)
    walk = std::make_unique<LotteryWalk>(out);
  else if (options.walk == ClientOptions::Walk::Tasks)
    walk = std::make_unique<TasksWalk>(out);
  else if (options.walk == ClientOptions::Walk::Shop)
    walk = std::make_unique<ShopWalk>(out);
  else if (options.walk == ClientOptions::Walk::Friends)
    walk = std::make_unique<FriendsWalk>(out);
  else if (options.walk == ClientOptions::Walk::Account)
    walk = std::make_unique<AccountWalk>(out);
  else if (options.walk == ClientOptions::Walk::Growth)
    walk = std::make_unique<GrowthWalk>(out);
  else if (options.walk == ClientOptions::Walk::Random)
    walk = std::make_unique<RandomWalk>(out, options.seed, options.presses, options.lossy);
  else
    walk = std::make_unique<MainRoadWalk>(out);
  walk->SetDump(options.dump);
  if (!eng::Engine::LoadSceneNow(SceneNames::StartScene)) return 1;
  if (options.dump) PrintDump(out, "scene loaded");

  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto next = started;
  auto frameStart = next;
  std::string scene = eng::Application::loadedLevelName();
  // A frame advances the game by the wall time it took, so that a call that blocked the frame
  // counts in full against the timers that watch it; the first frame takes one nominal step.
  // Stepped fast, a frame with no request in flight moves the game on by exactly one step and the
  // next starts at once: a slow frame (a sanitizer, a loaded machine) moves game time no further.
  float dt = 0.0f;
  const double walkSeconds = options.walk == ClientOptions::Walk::NewPlayer ? NewPlayerWalkSeconds
                             : options.walk == ClientOptions::Walk::Random
                                 ? DefaultWalkSeconds + RandomWalkSecondsPerPress * static_cast<double>(options.presses)
                                 : DefaultWalkSeconds;
  for (long frame = 0; !gStop; ++frame) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && static_cast<double>(eng::Time::time()) >= *options.seconds) break;
    if (walking && !options.seconds && !options.frames && static_cast<double>(eng::Time::time()) >= walkSeconds) break;
    const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : DefaultFrameRate;
    const float step = 1.0f / static_cast<float>(fps);
    const float frameDt = frame == 0 ? step : dt;
    eng::Engine::Step(frameDt);
    NativeBridge::RunFrame(frameDt);
    if (walking && walk->AfterFrame() != MainRoadWalk::State::Walking) break;
    if (options.dump && eng::Application::loadedLevelName() != scene) PrintDump(out, "scene loaded");
    scene = eng::Application::loadedLevelName();
    auto now = Clock::now();
    if (options.fast && !Transfers::InFlight()) {
      dt = step;
      next = frameStart = now;
      continue;
    }
    // Keep pace with the wall clock, without racing to catch up after a stall.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(step));
    if (next > now) {
      std::this_thread::sleep_until(next);
      now = Clock::now();
    } else {
      next = now;
    }
    dt = std::chrono::duration<float>(now - frameStart).count();
    frameStart = now;
  }
  if (walking) {
    walk->GiveUp();
    walk->PrintSummary(std::chrono::duration<double>(Clock::now() - started).count());
  }
  if (options.dump) PrintDump(out, "exit");
  eng::Application::Quit();
  if (!eng::PlayerPrefs::Save()) {
    err << "cardclient: the preferences could not be saved to " << prefsFile << "\n";
    return 1;
  }
  return walking && walk->state() != MainRoadWalk::State::Arrived ? WalkFailed : 0;
}
