#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class Asset;
class AssetBundle;

// The bundles that exist, by file name ("<name><suffix>"); a web request for a file address
// below the game's folders ending in a registered name loads that bundle (WWW::assetBundle).
class AssetBundles {
 public:
  using Factory = std::function<std::shared_ptr<Asset>()>;
  static void Register(std::string fileName, Factory makeMainAsset);
  // A freshly loaded bundle, or null when no bundle has that file name.
  static std::shared_ptr<AssetBundle> Find(std::string_view fileName);
  // The bundle registered under the whole path, else under its last component.
  static std::shared_ptr<AssetBundle> FindForAddress(std::string_view address);
  // The bundle a finished web request carries (its assetBundle), or null.
  static std::shared_ptr<AssetBundle> Of(const std::shared_ptr<void>& fromWebRequest);
  static void Reset();
};

}  // namespace eng
