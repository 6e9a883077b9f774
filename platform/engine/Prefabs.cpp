/*
 * Keeps the path-to-prefab map behind registration and lookup. Add and Override differ only in
 * what happens to a taken path. Prefabs are shared, so one that is replaced or cleared lives on
 * while anything else holds it.
 */
#include "engine/Prefabs.h"

#include <map>

#include "engine/Debug.h"

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<PrefabAsset>, std::less<>>& PrefabRegistry() {
  static auto* prefabs = new std::map<std::string, std::shared_ptr<PrefabAsset>, std::less<>>();
  return *prefabs;
}
}  // namespace

void Prefabs::Add(std::string path, PrefabAsset::Builder build, PrefabOptions options) {
  if (PrefabRegistry().count(path)) {
    Debug::LogError("prefab registered twice: " + path);
    return;
  }
  // The path is copied into the asset here and moved into the map key only on the next line.
  auto prefab = std::make_shared<PrefabAsset>(path, std::move(build), options);
  PrefabRegistry().emplace(std::move(path), std::move(prefab));
}

void Prefabs::Override(std::string path, PrefabAsset::Builder build, PrefabOptions options) {
  auto prefab = std::make_shared<PrefabAsset>(path, std::move(build), options);
  PrefabRegistry().insert_or_assign(std::move(path), std::move(prefab));
}

std::shared_ptr<PrefabAsset> Prefabs::Find(std::string_view path) {
  auto it = PrefabRegistry().find(path);
  return it == PrefabRegistry().end() ? nullptr : it->second;
}

void Prefabs::Reset() { PrefabRegistry().clear(); }

}  // namespace eng
