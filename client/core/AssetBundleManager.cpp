/*
 * Downloads asset bundles and caches them under address plus version. downloadAssetBundle is a
 * coroutine that returns no bundle: callers wait for it, then ask getAssetBundle, which gives null
 * for an unknown key as well as for a bundle not loaded. The map is static and is emptied on an
 * engine reset.
 */
#include "core/AssetBundleManager.h"

#include "engine/AssetBundle.h"
#include "engine/AssetBundles.h"
#include "engine/Debug.h"
#include "engine/Reset.h"
#include "engine/WWW.h"

std::map<std::string, AssetBundleManager::AssetBundleRef> AssetBundleManager::bundles;

namespace {
const bool kBundlesReset = (eng::OnReset([] { AssetBundleManager::bundles.clear(); }), true);
}  // namespace

std::string AssetBundleManager::Key(const std::string& url, int32_t version) { return url + std::to_string(version); }

std::shared_ptr<eng::AssetBundle> AssetBundleManager::getAssetBundle(const std::string& url, int32_t version) {
  auto it = bundles.find(Key(url, version));
  return it == bundles.end() ? nullptr : it->second.assetBundle;
}

eng::Coroutine AssetBundleManager::downloadAssetBundle(std::string url, int32_t version) {
  const std::string key = Key(url, version);
  if (auto it = bundles.find(key); it != bundles.end()) {
    if (!it->second.assetBundle) co_await eng::NextFrame{};
    co_return;
  }
  // The empty entry goes in before the first wait, so a second call for the same key finds it and
  // starts no other request. It stays after a failed download, and Unload removes it.
  bundles[key] = AssetBundleRef{nullptr, url, version};
  auto request = eng::WWW::Create(url);
  co_await request;
  if (!request->error().empty()) {
    const std::string error = request->error();
    request->Dispose();
    eng::Debug::LogError("AssetBundleManager: cannot load " + url + ": " + error);
    co_return;
  }
  eng::Debug::Log("AssetBundleManager: loaded " + url);
  auto bundle = eng::AssetBundles::Of(request->assetBundle());
  request->Dispose();
  // The entry may have been unloaded while the request ran.
  if (auto it = bundles.find(key); it != bundles.end()) {
    if (!bundle) eng::Debug::LogError("AssetBundleManager: " + url + " is not a bundle");
    it->second.assetBundle = std::move(bundle);
  }
}

void AssetBundleManager::Unload(const std::string& url, int32_t version, bool allObjects) {
  auto it = bundles.find(Key(url, version));
  if (it == bundles.end()) return;
  if (it->second.assetBundle) it->second.assetBundle->Unload(allObjects);
  bundles.erase(it);
}
