#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Asset;
class AssetBundle;

// The bundles that exist, by file name ("<name><suffix>"); a web request for a file address
// ending in a registered name loads that bundle.
class AssetBundles {
 public:
  using Factory = std::function<std::shared_ptr<Asset>()>;
  static void Register(std::string fileName, Factory makeMainAsset);
  // A freshly loaded bundle, or null when no bundle has that file name.
  static std::shared_ptr<AssetBundle> Find(std::string_view fileName);
  // The bundle named by the last path component of a file address or path.
  static std::shared_ptr<AssetBundle> FindForAddress(std::string_view address);
  static void Reset();
};

}  // namespace eng
