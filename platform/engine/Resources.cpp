/*
 * Resolves a path through the prefab registry, then the registered assets, then text files, and
 * runs the sweep hooks on request. The first match wins, so a prefab hides a data asset under the
 * same path.
 */
#include "engine/Resources.h"

#include <map>
#include <vector>

#include "engine/Prefabs.h"
#include "engine/TextAsset.h"

namespace eng {
namespace {
struct State {
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
  std::vector<std::function<void()>> sweepHooks;
  int sweeps = 0;
};
State& S() {
  static auto* s = new State();
  return *s;
}
}  // namespace

std::shared_ptr<Asset> Resources::Load(std::string_view path) {
  if (auto prefab = Prefabs::Find(path)) return prefab;
  if (auto it = S().assets.find(path); it != S().assets.end()) return it->second;
  // Checked before the path is used to load a text asset; a name that fails answers null. A loaded
  // text is not added to the map here.
  if (!TextAsset::IsConfinedName(path)) return nullptr;
  auto text = TextAsset::Load(path);
  if (text) text->SetName(std::string(path));
  return text;
}

void Resources::Register(std::string path, std::shared_ptr<Asset> asset) {
  S().assets.insert_or_assign(std::move(path), std::move(asset));
}

void Resources::UnloadUnusedAssets() {
  ++S().sweeps;
  auto hooks = S().sweepHooks;  // a hook may register another
  for (auto& hook : hooks) hook();
}

void Resources::OnUnloadUnusedAssets(std::function<void()> hook) { S().sweepHooks.push_back(std::move(hook)); }
int Resources::sweepCount() { return S().sweeps; }

// Sweep hooks go too, so a cache must register its hook again after a reset.
void Resources::Reset() {
  S().assets.clear();
  S().sweepHooks.clear();
  S().sweeps = 0;
}

}  // namespace eng
