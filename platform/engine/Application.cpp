#include "engine/Application.h"

#include <cstdlib>

namespace eng {
namespace {
std::string& DataPath() {
  static std::string path = Application::DefaultPersistentDataPath();
  return path;
}
std::string& ResourcesPath() {
  static std::string path = "resources";
  return path;
}
}  // namespace

const std::string& Application::persistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::string path) { DataPath() = std::move(path); }
const std::string& Application::resourcesPath() { return ResourcesPath(); }
void Application::SetResourcesPath(std::string path) { ResourcesPath() = std::move(path); }

std::string Application::DefaultPersistentDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/cardclient";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/cardclient";
  return ".cardclient";
}

}  // namespace eng
