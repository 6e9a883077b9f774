#include "engine/Prefabs.h"

#include <map>

#include "engine/Debug.h"

namespace eng {
namespace {
std::map<std::string, std::shared_ptr<PrefabAsset>, std::less<>>& Registry() {
  static auto* prefabs = new std::map<std::string, std::shared_ptr<PrefabAsset>, std::less<>>();
  return *prefabs;
}
}  // namespace

void Prefabs::Add(std::string path, PrefabAsset::Builder build, PrefabOptions options) {
  if (Registry().count(path)) {
    Debug::LogError("prefab registered twice: " + path);
    return;
  }
  auto prefab = std::make_shared<PrefabAsset>(path, std::move(build), options);
  Registry().emplace(std::move(path), std::move(prefab));
}

void Prefabs::Override(std::string path, PrefabAsset::Builder build, PrefabOptions options) {
  auto prefab = std::make_shared<PrefabAsset>(path, std::move(build), options);
  Registry().insert_or_assign(std::move(path), std::move(prefab));
}

std::shared_ptr<PrefabAsset> Prefabs::Find(std::string_view path) {
  auto it = Registry().find(path);
  return it == Registry().end() ? nullptr : it->second;
}

void Prefabs::Reset() { Registry().clear(); }

}  // namespace eng
