/*
 * Gives scripts a static front for folders, platform, scene loading and quitting. Scene and quit
 * calls pass straight to EngineState, which holds their state. The two folders and the platform
 * live here instead, as process-wide values without locking.
 */
#include "engine/Application.h"

#include <cstdlib>

#include "engine/AsyncOperation.h"
#include "engine/EngineState.h"
#include "engine/Reset.h"

namespace eng {
namespace {
// The default is worked out on first use, so a later change to the environment has no effect on
// it.
std::string& DataPath() {
  static std::string path = Application::DefaultPersistentDataPath();
  return path;
}
std::string& ResourcesPath() {
  static std::string path = "resources";
  return path;
}
RuntimePlatform gPlatform = RuntimePlatform::LinuxPlayer;
// The constant exists only so that the reset hook is registered during static initialisation. The
// hook restores the platform and leaves both folders as they were set.
const bool kApplicationReset = [] {
  OnReset([] { gPlatform = RuntimePlatform::LinuxPlayer; });
  return true;
}();
}  // namespace

const std::string& Application::persistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::string path) { DataPath() = std::move(path); }
const std::string& Application::resourcesPath() { return ResourcesPath(); }
void Application::SetResourcesPath(std::string path) { ResourcesPath() = std::move(path); }

std::string Application::DefaultPersistentDataPath() {
  // A variable that is set but empty counts as missing; with neither variable the folder is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cardclient";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/cardclient";
  return ".cardclient";
}

RuntimePlatform Application::platform() { return gPlatform; }
void Application::SetPlatform(RuntimePlatform platform) { gPlatform = platform; }

void Application::LoadLevel(const std::string& name) { EngineState::Get().RequestLevel(name); }
std::shared_ptr<AsyncOperation> Application::LoadLevelAsync(const std::string& name) {
  return EngineState::Get().RequestLevelAsync(name);
}
int Application::asyncLoadFrames() { return EngineState::Get().asyncLoadFrames; }
// Negative counts become 0.
void Application::SetAsyncLoadFrames(int frames) { EngineState::Get().asyncLoadFrames = frames < 0 ? 0 : frames; }
const std::string& Application::loadedLevelName() { return EngineState::Get().loadedLevel(); }
void Application::Quit() { EngineState::Get().RequestQuit(); }
bool Application::isQuitting() { return EngineState::Get().quitting(); }

}  // namespace eng
