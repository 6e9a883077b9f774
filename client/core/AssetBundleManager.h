#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/Coroutine.h"

namespace eng {
class AssetBundle;
}

// The loaded asset bundles, cached per address and version for the life of the process.
class AssetBundleManager {
 public:
  class AssetBundleRef {
   public:
    std::shared_ptr<eng::AssetBundle> assetBundle;  // null until loaded
    std::string url;
    int32_t version = 0;
  };

  // Key: the address followed by the decimal version.
  static std::map<std::string, AssetBundleRef> bundles;

  static std::shared_ptr<eng::AssetBundle> getAssetBundle(const std::string& url, int32_t version);
  // Loads the bundle into the cache. A key already present ends at once, or after one frame
  // while its bundle is missing (a download running or failed).
  static eng::Coroutine downloadAssetBundle(std::string url, int32_t version);
  static void Unload(const std::string& url, int32_t version, bool allObjects);

  static std::string Key(const std::string& url, int32_t version);
};
