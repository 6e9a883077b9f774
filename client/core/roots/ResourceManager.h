#pragma once
#include <memory>
#include <string>

#include "core/roots/AudioManager.h"
#include "engine/Coroutine.h"
#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class Asset;
class GameObject;
class Texture;
}  // namespace eng
namespace kelgame::message {
class SCBattleData;
}
class UIAtlas;
class UITexture;

// Loads what the screens need by name: prefabs, card atlases, shop pictures and the stored
// tutorial battle from the built-in resources, sounds and card pictures from asset bundles.
// After quit has begun the synchronous loaders answer null.
class ResourceManager : public eng::Script<ResourceManager> {
 public:
  static constexpr const char* ObjectName = "ResourceManager";
  static constexpr const char* PopUpFolder = "PopUp/";
  static constexpr const char* WindowFolder = "Window/";
  static constexpr const char* WidgetFolder = "Widget/";
  static constexpr const char* SoundFolder = "Sound/";
  static constexpr const char* CardAtlasFolder = "CardAtlas/";
  static constexpr const char* ShopPictureFolder = "ShopPicture/";
  static constexpr const char* CardPictureFolder = "CardPicture/";
  static constexpr const char* BundleSuffix = ".assetbundle";
  static constexpr const char* DefaultCardPicture = "DefaultCardPicture.assetbundle";
  static constexpr const char* GuideBattleResource = "guide/GuideBattle";
  static constexpr const char* CardPictureShader = "Unlit/Transparent Colored";
  static constexpr const char* BundleScheme = "file://";
  static constexpr const char* BundleFolder = "/bundles/";

  // Bundle folder address: the scheme, the application's data path and the bundle folder.
  // Built from the folder as it stands, since the command line may move it after start.
  static std::string bundleRoot();

  std::shared_ptr<eng::Texture> defaultCardTexture;

  static eng::Ref<ResourceManager> get_Instance();

  std::shared_ptr<eng::Asset> LoadObject(const std::string& path);
  eng::Ref<eng::GameObject> LoadGameObject(const std::string& path);
  eng::Ref<eng::GameObject> LoadPopUp(const std::string& name);
  eng::Ref<eng::GameObject> LoadWindow(const std::string& name);
  eng::Ref<eng::GameObject> loadWidget(const std::string& name);
  eng::Ref<eng::GameObject> LoadSound(const std::string& name);
  std::shared_ptr<UIAtlas> LoadCardAtlas(const std::string& name);
  std::shared_ptr<eng::Texture> LoadShopBottomPicTexture(const std::string& name);
  // Null, with an error log, when the resource is missing or does not parse.
  std::unique_ptr<kelgame::message::SCBattleData> LoadGuideBattle();
  void Clean();

  // Coroutine loaders; they touch no member of the object they are called on, so any host
  // may run them.
  static eng::Coroutine CreateAudioPlayer(std::string name, bool loop, float delay, float pitch,
                                          AudioManager::SoundType type);
  eng::Coroutine LoadDefaultCardTexture();
  static eng::Coroutine SetCardTexture(eng::Ref<UITexture> texture, std::string name, bool keepScale);

  void Awake() override {}
  void OnEnable() override;

 private:
  // Null, with an error log, once quit has begun.
  static bool Quitting(const char* loader);
  template <class T>
  std::shared_ptr<T> LoadTyped(const std::string& path);

  static eng::Ref<ResourceManager> instance_;
};
