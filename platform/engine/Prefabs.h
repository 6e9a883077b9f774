#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/PrefabAsset.h"

namespace eng {

// The prefab registry, keyed by the resource path the game loads them by. Each subsystem
// registers its prefabs from one explicit function.
class Prefabs {
 public:
  // A path already registered is kept and the new builder refused (error log).
  static void Add(std::string path, PrefabAsset::Builder build, PrefabOptions options = {});
  // Replaces (or adds) a path: tests put minimal prefabs in place of real ones.
  static void Override(std::string path, PrefabAsset::Builder build, PrefabOptions options = {});
  static std::shared_ptr<PrefabAsset> Find(std::string_view path);
  static bool Has(std::string_view path) { return Find(path) != nullptr; }
  static void Reset();
};

}  // namespace eng
