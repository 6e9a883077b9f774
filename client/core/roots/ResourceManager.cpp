/*
 * Loads assets by name along two routes. The synchronous loaders add a folder to the name and go
 * through LoadObject, which refuses after quit and logs a missing resource; the prefab loaders
 * then instantiate the result and LoadTyped casts it. The coroutines instead look for an asset
 * bundle, download it if it is not held, and look again afterwards, because the download itself
 * reports no result to them. OnEnable starts the placeholder picture that SetCardTexture shows
 * while a card picture is on its way.
 */
#include "core/roots/ResourceManager.h"

#include <vector>

#include "core/AssetBundleManager.h"
#include "core/roots/AudioPlayer.h"
#include "core/roots/GameManager.h"
#include "engine/Application.h"
#include "engine/Asset.h"
#include "engine/AssetBundle.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Shader.h"
#include "engine/TextAsset.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "ngui/UIAtlas.h"
#include "ngui/UITexture.h"
#include "protocol/messages/SCBattleData.h"

eng::Ref<ResourceManager> ResourceManager::instance_;

std::string ResourceManager::bundleRoot() {
  return std::string(BundleScheme) + eng::Application::dataPath() + BundleFolder;
}

// Prefers a manager already in the scene and creates an object for one only when the search finds
// none, so callers need no setup first.
eng::Ref<ResourceManager> ResourceManager::get_Instance() {
  if (instance_) return instance_;
  instance_ = eng::Object::FindObjectOfType<ResourceManager>();
  if (!instance_) instance_ = eng::GameObject::Create(ObjectName)->AddComponent<ResourceManager>();
  return instance_;
}

bool ResourceManager::Quitting(const char* loader) {
  if (!GameManager::isQuit) return false;
  eng::Debug::LogError(std::string("ResourceManager: ") + loader + " called after quit");
  return true;
}

std::shared_ptr<eng::Asset> ResourceManager::LoadObject(const std::string& path) {
  if (Quitting("LoadObject")) return nullptr;
  auto asset = eng::Resources::Load(path);
  if (!asset) eng::Debug::LogError("ResourceManager: no resource " + path);
  return asset;
}

// The clone's position and scale are overwritten, so values stored in the prefab's root do not
// survive. LoadSound instantiates directly and leaves them alone.
eng::Ref<eng::GameObject> ResourceManager::LoadGameObject(const std::string& path) {
  auto asset = LoadObject(path);
  if (!asset) return {};
  auto go = eng::Object::Instantiate(asset);
  if (!go) return {};
  go->transform()->SetPosition(eng::Vector3());
  go->transform()->SetLocalScale(eng::Vector3::one());
  return go;
}

eng::Ref<eng::GameObject> ResourceManager::LoadPopUp(const std::string& name) {
  return LoadGameObject(PopUpFolder + name);
}

eng::Ref<eng::GameObject> ResourceManager::LoadWindow(const std::string& name) {
  return LoadGameObject(WindowFolder + name);
}

eng::Ref<eng::GameObject> ResourceManager::loadWidget(const std::string& name) {
  return LoadGameObject(WidgetFolder + name);
}

eng::Ref<eng::GameObject> ResourceManager::LoadSound(const std::string& name) {
  auto asset = LoadObject(SoundFolder + name);
  if (!asset) return {};
  return eng::Object::Instantiate(asset);
}

template <class T>
std::shared_ptr<T> ResourceManager::LoadTyped(const std::string& path) {
  auto asset = LoadObject(path);
  if (!asset) return nullptr;
  // The cast is checked at run time: an asset of another type gives null and a log, where an
  // unchecked cast would hand out a wrong pointer.
  auto typed = std::dynamic_pointer_cast<T>(asset);
  if (!typed) eng::Debug::LogError("ResourceManager: " + path + " is of another type");
  return typed;
}

std::shared_ptr<UIAtlas> ResourceManager::LoadCardAtlas(const std::string& name) {
  return LoadTyped<UIAtlas>(CardAtlasFolder + name);
}

std::shared_ptr<eng::Texture> ResourceManager::LoadShopBottomPicTexture(const std::string& name) {
  return LoadTyped<eng::Texture>(ShopPictureFolder + name);
}

std::unique_ptr<kelgame::message::SCBattleData> ResourceManager::LoadGuideBattle() {
  auto text = LoadTyped<eng::TextAsset>(GuideBattleResource);
  if (!text) return nullptr;
  auto battle = std::make_unique<kelgame::message::SCBattleData>();
  // A parse failure arrives as an exception and is turned into null here, so a half-filled battle
  // never reaches the caller.
  try {
    const std::string& bytes = text->bytes();
    battle->ParseFrom(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } catch (const std::exception& e) {
    eng::Debug::LogError(std::string("ResourceManager: ") + GuideBattleResource + " does not parse: " + e.what());
    return nullptr;
  }
  return battle;
}

void ResourceManager::Clean() {
  eng::Debug::Log("ResourceManager: releasing unused assets");
  eng::Resources::UnloadUnusedAssets();
}

void ResourceManager::OnEnable() {
  if (defaultCardTexture) return;
  // The empty texture goes in before the coroutine starts. It gives SetCardTexture something to
  // show meanwhile, and it makes the test above skip a second load when the object is enabled
  // again. If the download fails, it stays.
  defaultCardTexture = std::make_shared<eng::Texture>("", 0, 0);
  StartCoroutine(LoadDefaultCardTexture());
}

// The name is taken by value because the coroutine can outlive the caller's string across the
// wait.
eng::Coroutine ResourceManager::CreateAudioPlayer(std::string name, bool loop, float delay, float pitch,
                                                  AudioManager::SoundType type) {
  if (name.empty()) co_return;
  // A sound named "tap" resolves to Sound/tap.assetbundle under the bundle root.
  const std::string address = bundleRoot() + SoundFolder + name + BundleSuffix;
  if (!AssetBundleManager::getAssetBundle(address, 0)) {
    eng::Debug::Log("ResourceManager: loading sound " + address + " version 0");
    co_await AssetBundleManager::downloadAssetBundle(address, 0);
  }
  auto manager = AudioManager::get_Instance();
  // Asked only after the wait, since another run for the same name may have added its player
  // meanwhile. An existing player is reused and just told to play.
  if (!manager->getAudioPlayer(name)) {
    auto bundle = AssetBundleManager::getAssetBundle(address, 0);
    // A failed or overlapping download: the sound stays silent.
    if (!bundle || !bundle->mainAsset()) co_return;
    auto go = eng::Object::Instantiate(bundle->mainAsset());
    if (!go) co_return;
    go->transform()->SetParent(manager->transform());
    auto player = go->GetComponent<AudioPlayer>();
    if (!player) {
      eng::Debug::LogError("ResourceManager: sound bundle " + address + " has no player");
      // Without a player component the clone is of no use, and it is already parented to the
      // manager, so it would linger there if not destroyed.
      eng::Object::Destroy(go);
      co_return;
    }
    player->url = address;
    player->version = 0;
    player->soundType = type;
    eng::Debug::Log("ResourceManager: made the player of " + name);
    // Registered before PlaySound below, which is given the name and not the player.
    manager->addAudioPlayer(name, player);
  }
  manager->PlaySound(type, name, loop, delay, pitch);
  AssetBundleManager::Unload(address, 0, false);
}

eng::Coroutine ResourceManager::LoadDefaultCardTexture() {
  const std::string address = bundleRoot() + DefaultCardPicture;
  if (!AssetBundleManager::getAssetBundle(address, 0)) {
    eng::Debug::Log("ResourceManager: loading the placeholder card picture " + address);
    co_await AssetBundleManager::downloadAssetBundle(address, 0);
  }
  auto bundle = AssetBundleManager::getAssetBundle(address, 0);
  if (!bundle) co_return;
  // A bundle whose main asset is missing or not a texture leaves the empty texture in place.
  if (auto texture = std::dynamic_pointer_cast<eng::Texture>(bundle->mainAsset())) defaultCardTexture = texture;
}

eng::Coroutine ResourceManager::SetCardTexture(eng::Ref<UITexture> texture, std::string name, bool keepScale) {
  if (!texture || name.empty()) co_return;
  const std::string address = bundleRoot() + CardPictureFolder + name + BundleSuffix;
  const auto shader = eng::Shader::Find(CardPictureShader);
  // The placeholder is shown only when a download is needed; a picture whose bundle is already
  // held goes straight on without a flash of the placeholder.
  if (!AssetBundleManager::getAssetBundle(address, 0)) {
    // This function is static, so the placeholder comes from the shared instance.
    texture->SetMainTexture(get_Instance()->defaultCardTexture);
    texture->SetShader(shader);
    if (!keepScale) texture->MakePixelPerfect();
    eng::Debug::Log("ResourceManager: loading card picture " + address);
    co_await AssetBundleManager::downloadAssetBundle(address, 0);
  }
  auto bundle = AssetBundleManager::getAssetBundle(address, 0);
  // A failed or overlapping download keeps the placeholder; so does a widget gone meanwhile.
  if (!bundle || !texture) co_return;
  auto picture = std::dynamic_pointer_cast<eng::Texture>(bundle->mainAsset());
  if (!picture) co_return;
  eng::Debug::Log("ResourceManager: card picture " + name);
  texture->SetMainTexture(picture);
  // Set again because the placeholder branch, which also sets it, is skipped for a held bundle.
  texture->SetShader(shader);
  // With keepScale the widget keeps the size its layout gave it; otherwise it takes the new
  // picture's size, which may differ from the placeholder's.
  if (!keepScale) texture->MakePixelPerfect();
}
