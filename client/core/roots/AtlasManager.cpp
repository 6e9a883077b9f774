/*
 * Turns a template id or a picture name into a picture on a widget. The template calls go from the
 * Card row to its Appearance row and pass the icon name on to the name calls, so both routes end
 * in the same loading code. Head sprites and shop pictures are looked up in the instance's caches
 * and loaded within the call on a miss. Body pictures go to a ResourceManager coroutine and get no
 * entry in these caches.
 */
#include "core/roots/AtlasManager.h"

#include "core/roots/ResourceManager.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "ngui/UIAtlas.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "tables/TableManager.h"

using eng::Debug;
using QvGame::Table::Tab_Appearance;
using QvGame::Table::TableManager;

eng::Ref<AtlasManager> AtlasManager::instance;

namespace {

const Tab_Appearance* AppearanceOf(int templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  if (!card) {
    Debug::LogError("AtlasManager: no Card row " + std::to_string(templateId));
    return nullptr;
  }
  const auto* appearance = TableManager::GetAppearanceByID(card->get_Appearance());
  if (!appearance)
    Debug::LogError("AtlasManager: Card row " + std::to_string(templateId) + " names no Appearance row " +
                    std::to_string(card->get_Appearance()));
  return appearance;
}

}  // namespace

eng::Ref<AtlasManager> AtlasManager::get_Instance() {
  if (instance) return instance;
  // The search comes before the creation so that a manager already placed in the scene is used and
  // no second one is made beside it.
  instance = eng::Object::FindObjectOfType<AtlasManager>();
  if (!instance) instance = eng::GameObject::Create(ObjectName)->AddComponent<AtlasManager>();
  return instance;
}

void AtlasManager::setHeadByTempletID(eng::Ref<UISprite> sprite, int templateId) {
  if (const auto* appearance = AppearanceOf(templateId)) setHeadName(std::move(sprite), appearance->get_HeadIcon());
}

void AtlasManager::setBodyByTempletID(eng::Ref<UITexture> texture, int templateId) {
  if (const auto* appearance = AppearanceOf(templateId)) SetBodyName(std::move(texture), appearance->get_BodyIcon());
}

void AtlasManager::setHeadName(eng::Ref<UISprite> sprite, const std::string& headIcon) {
  SetSprite(std::move(sprite), headIcon);
}

bool AtlasManager::SetSprite(eng::Ref<UISprite> sprite, const std::string& headIcon) {
  if (!sprite || headIcon.empty()) return false;
  const Tab_Appearance* match = nullptr;
  // Callers know only the icon, so its atlas is found by walking the Appearance table. Several
  // rows may share an icon; the first one met decides the atlas.
  for (const auto& [id, row] : TableManager::GetAppearance()) {
    if (row.get_HeadIcon() == headIcon) {
      match = &row;
      break;
    }
  }
  if (!match) return false;
  const std::string& atlasName = match->get_HeadAtlas();
  auto cached = atlasCache.find(atlasName);
  if (cached == atlasCache.end())
    cached = atlasCache.emplace(atlasName, ResourceManager::get_Instance()->LoadCardAtlas(atlasName)).first;
  // The atlas and the name go in before MakePixelPerfect, which sizes the widget from the sprite
  // they select. The result true says that a row named the icon, not that its atlas loaded.
  sprite->SetAtlas(cached->second);
  sprite->SetSpriteName(headIcon);
  sprite->MakePixelPerfect();
  return true;
}

void AtlasManager::SetBodyName(eng::Ref<UITexture> texture, const std::string& bodyIcon) {
  Debug::Log("AtlasManager: body picture " + bodyIcon);
  StartCoroutine(ResourceManager::SetCardTexture(std::move(texture), bodyIcon, false));
}

void AtlasManager::SetBodyNameRemainScale(eng::Ref<UITexture> texture, const std::string& bodyIcon) {
  StartCoroutine(ResourceManager::SetCardTexture(std::move(texture), bodyIcon, true));
}

bool AtlasManager::SetShopBottomTexture(eng::Ref<UITexture> texture, const std::string& pictureName) {
  if (!texture || pictureName.empty()) return false;
  auto cached = shopTextureCache.find(pictureName);
  if (cached == shopTextureCache.end()) {
    auto loaded = ResourceManager::get_Instance()->LoadShopBottomPicTexture(pictureName);
    // Unlike a failed atlas, a failed shop picture gets no cache entry, so the next request for
    // the name tries the load again.
    if (!loaded) return false;
    cached = shopTextureCache.emplace(pictureName, std::move(loaded)).first;
  }
  texture->SetShader(eng::Shader::Find(ResourceManager::CardPictureShader));
  texture->SetMainTexture(cached->second);
  texture->MakePixelPerfect();
  return true;
}

void AtlasManager::Clean() {
  // Tests the field and not get_Instance, which would create a manager just to empty it.
  if (!instance) return;
  // Dropping the cache's hold is what releases the loaded assets here.
  instance->atlasCache.clear();
  instance->shopTextureCache.clear();
  Debug::Log("AtlasManager: cleaned");
}
