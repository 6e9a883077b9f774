#include "ClientApp.h"

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <thread>

#include "ALSystemLib/LinuxSystem.h"
#include "MainRoadWalk.h"
#include "battle/BattleScenes.h"
#include "core/BoxPrefabs.h"
#include "core/CoreScenes.h"
#include "core/MediaPrefabs.h"
#include "core/SceneNames.h"
#include "core/StandInAssets.h"
#include "core/WindowPrefabs.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/File.h"
#include "engine/HierarchyDump.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "player/login/LoginPrefabs.h"

namespace fs = std::filesystem;

namespace {

volatile std::sig_atomic_t gStop = 0;

bool UsableFolder(const fs::path& path, int mode) {
  std::error_code ec;
  return fs::is_directory(path, ec) && access(path.c_str(), mode) == 0;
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
  if (!UsableFolder(resources, R_OK | X_OK)) {
    err << "cardclient: cannot read the resources folder '" << resources << "'\n";
    return ClientOptions::UsageError;
  }
  const std::string data = options.dataPath.empty() ? eng::Application::DefaultPersistentDataPath() : options.dataPath;
  std::error_code ec;
  fs::create_directories(data, ec);
  if (!UsableFolder(data, R_OK | W_OK | X_OK)) {
    err << "cardclient: cannot use the data folder '" << data << "'\n";
    return ClientOptions::UsageError;
  }
  eng::Application::SetResourcesPath(fs::absolute(resources).lexically_normal().string());
  eng::Application::SetPersistentDataPath(fs::absolute(data).lexically_normal().string());
  // The updater keeps its log and cache in the documents folder, which is the data folder here.
  LinuxSystem::setDocumentDirectory(eng::Application::persistentDataPath());

  const std::string prefsFile = eng::PlayerPrefs::FilePath();
  const bool hadPrefs = eng::File::Exists(prefsFile);
  const int run = eng::PlayerPrefs::GetInt(RunCountKey, 0) + 1;
  eng::PlayerPrefs::SetInt(RunCountKey, run);
  // A file that could not be read back (the store logs it) holds no run count either.
  const char* prefsState = !hadPrefs    ? "no preferences yet, they go to "
                           : run > 1    ? "preferences loaded from "
                                        : "no run count in the preferences at ";
  out << "cardclient: data folder " << eng::Application::persistentDataPath() << "; " << prefsState << prefsFile
      << "; run " << run << "\n";

  CoreScenes::Register();
  BattleScenes::Register();
  StandInAssets::RegisterCore();
  StandInAssets::RegisterSounds();
  StandInAssets::RegisterNamedByTables();
  BoxPrefabs::Register();
  WindowPrefabs::Register();
  MediaPrefabs::Register();
  LoginPrefabs::Register();
  MainRoadWalk walk(out);
  if (!eng::Engine::LoadSceneNow(SceneNames::StartScene)) return 1;
  if (options.dump) PrintDump(out, "scene loaded");

  using Clock = std::chrono::steady_clock;
  auto next = Clock::now();
  std::string scene = eng::Application::loadedLevelName();
  for (long frame = 0; !gStop; ++frame) {
    if (options.frames && frame >= *options.frames) break;
    if (options.seconds && static_cast<double>(eng::Time::time()) >= *options.seconds) break;
    if (options.walk && !options.seconds && !options.frames &&
        static_cast<double>(eng::Time::time()) >= DefaultWalkSeconds)
      break;
    const int fps = eng::Time::targetFrameRate() > 0 ? eng::Time::targetFrameRate() : DefaultFrameRate;
    const float dt = 1.0f / static_cast<float>(fps);
    eng::Engine::Step(dt);
    if (options.walk && walk.AfterFrame() != MainRoadWalk::State::Walking) break;
    if (options.dump && eng::Application::loadedLevelName() != scene) PrintDump(out, "scene loaded");
    scene = eng::Application::loadedLevelName();
    // Keep pace with the wall clock, without racing to catch up after a stall.
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(dt));
    const auto now = Clock::now();
    if (next > now)
      std::this_thread::sleep_until(next);
    else
      next = now;
  }
  if (options.walk) walk.GiveUp();
  if (options.dump) PrintDump(out, "exit");
  eng::Application::Quit();
  if (!eng::PlayerPrefs::Save()) {
    err << "cardclient: the preferences could not be saved to " << prefsFile << "\n";
    return 1;
  }
  return options.walk && walk.state() != MainRoadWalk::State::Arrived ? WalkFailed : 0;
}
