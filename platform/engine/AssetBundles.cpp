/*
 * Maps file names to factories that make a bundle's main asset on demand. The first Register also
 * installs the resolver through which web requests reach FindForAddress, which hands back its
 * bundle as an untyped pointer that Of turns into a bundle again.
 */
#include "engine/AssetBundles.h"

#include <map>

#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/WebBackend.h"

namespace eng {
namespace {
std::map<std::string, AssetBundles::Factory, std::less<>>& BundleFactories() {
  static auto* bundles = new std::map<std::string, AssetBundles::Factory, std::less<>>();
  return *bundles;
}
}  // namespace

void AssetBundles::Register(std::string fileName, Factory makeMainAsset) {
  BundleFactories().insert_or_assign(std::move(fileName), std::move(makeMainAsset));
  // File addresses of web requests resolve through the registry.
  if (!WebBackend::assetBundleResolver())
    WebBackend::SetAssetBundleResolver(
        [](const std::string& pathBelowFolder) -> std::shared_ptr<void> { return FindForAddress(pathBelowFolder); });
}

std::shared_ptr<AssetBundle> AssetBundles::Find(std::string_view fileName) {
  auto it = BundleFactories().find(fileName);
  if (it == BundleFactories().end()) return nullptr;
  // Runs the factory on every call, so two finds give separate bundles. An empty factory gives a
  // bundle with a null main asset.
  return std::make_shared<AssetBundle>(it->first, it->second ? it->second() : nullptr);
}

std::shared_ptr<AssetBundle> AssetBundles::FindForAddress(std::string_view address) {
  // For "sounds/a.bundle" the whole text is tried first, then "a.bundle".
  if (auto whole = Find(address)) return whole;
  const size_t slash = address.find_last_of('/');
  return slash == std::string_view::npos ? nullptr : Find(address.substr(slash + 1));
}

std::shared_ptr<AssetBundle> AssetBundles::Of(const std::shared_ptr<void>& fromWebRequest) {
  // Unchecked cast: the pointer must be null or have started as an AssetBundle.
  return std::static_pointer_cast<AssetBundle>(fromWebRequest);
}

void AssetBundles::Reset() { BundleFactories().clear(); }

}  // namespace eng
