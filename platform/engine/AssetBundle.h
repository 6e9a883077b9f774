#pragma once
#include <memory>
#include <string>

namespace eng {

class Asset;

// A loaded bundle: its main asset (a prefab for a sound, a texture for a card picture).
class AssetBundle {
 public:
  AssetBundle(std::string fileName, std::shared_ptr<Asset> mainAsset)
      : fileName_(std::move(fileName)), mainAsset_(std::move(mainAsset)) {}

  const std::string& fileName() const { return fileName_; }
  // Null once unloaded.
  const std::shared_ptr<Asset>& mainAsset() const { return mainAsset_; }
  // Releases the bundle's asset; objects already made from it stay.
  void Unload(bool unloadAllLoadedObjects);

 private:
  std::string fileName_;
  std::shared_ptr<Asset> mainAsset_;
};

}  // namespace eng
