#pragma once
#include <string>

namespace eng {

// Folders the game reads from and writes to. The data folder is the "persistent data path"
// (preferences, updated tables, the updater's documents folder); the resources folder holds
// the built-in text assets.
class Application {
 public:
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static const std::string& resourcesPath();
  static void SetResourcesPath(std::string path);
  // The per-user default data folder: $XDG_DATA_HOME/cardclient, else ~/.local/share/cardclient.
  static std::string DefaultPersistentDataPath();
};

}  // namespace eng
