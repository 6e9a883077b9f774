#pragma once
#include <memory>
#include <string>

#include "engine/RuntimePlatform.h"

namespace eng {

class AsyncOperation;

// Folders, scene loading and quitting. The data folder is the "persistent data path"
// (preferences, updated tables, the updater's documents folder); the resources folder holds
// the built-in text assets.
class Application {
 public:
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static const std::string& resourcesPath();
  static void SetResourcesPath(std::string path);
  // The application's built-in data folder, where its asset bundles lie: the resources folder.
  static const std::string& dataPath() { return resourcesPath(); }
  // The per-user default data folder: $XDG_DATA_HOME/cardclient, else ~/.local/share/cardclient.
  static std::string DefaultPersistentDataPath();

  // Replaces the scene at the end of this frame; the last request of a frame wins.
  // loadedLevelName() names the requested scene from the call on. An unknown scene is refused
  // with an error log.
  static void LoadLevel(const std::string& name);
  // Loads in the background: the old scene keeps running for asyncLoadFrames() frames,
  // then the operation is done and the scene is replaced at the end of that frame.
  static std::shared_ptr<AsyncOperation> LoadLevelAsync(const std::string& name);
  static int asyncLoadFrames();
  static void SetAsyncLoadFrames(int frames);
  // The scene loaded last (empty before the first).
  static const std::string& loadedLevelName();

  // The platform the scripts see: LinuxPlayer until set; an engine reset sets it back.
  static RuntimePlatform platform();
  static void SetPlatform(RuntimePlatform platform);

  // OnApplicationQuit on every live script, the preference store saved, then everything torn
  // down (at the end of the frame when called during one).
  static void Quit();
  static bool isQuitting();
};

}  // namespace eng
