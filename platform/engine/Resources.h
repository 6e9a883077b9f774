#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace eng {

// Built-in resources by path: registered prefabs, then registered data assets (textures,
// atlases, sprite libraries...), then text assets from the resources folder. Null when
// nothing is there, or when it is of another type.
class Resources {
 public:
  static std::shared_ptr<Asset> Load(std::string_view path);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path));
  }
  // A data asset under a path; a second registration replaces the first.
  static void Register(std::string path, std::shared_ptr<Asset> asset);

  // The unused-asset sweep, also run before every scene switch; it runs the hooks that
  // caches register to drop what they hold.
  static void UnloadUnusedAssets();
  static void OnUnloadUnusedAssets(std::function<void()> hook);
  static int sweepCount();
  static void Reset();
};

}  // namespace eng
