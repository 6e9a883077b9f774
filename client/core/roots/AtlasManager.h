#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class Texture;
}
class UIAtlas;
class UISprite;
class UITexture;

// Puts card pictures on widgets: head sprites from the card atlases (loaded once each) and
// body pictures from their bundles. Not kept across scene loads: each scene finds or makes its own.
class AtlasManager : public eng::Script<AtlasManager> {
 public:
  static constexpr const char* ObjectName = "AtlasManager";

  static eng::Ref<AtlasManager> instance;

  // By atlas name; a failed load is kept as null so that it is not tried again until Clean.
  std::map<std::string, std::shared_ptr<UIAtlas>> atlasCache;
  std::map<std::string, std::shared_ptr<eng::Texture>> shopTextureCache;

  static eng::Ref<AtlasManager> get_Instance();

  // Card row, then its Appearance row, name the picture; a missing row is logged and the
  // widget keeps what it shows.
  void setHeadByTempletID(eng::Ref<UISprite> sprite, int templateId);
  void setBodyByTempletID(eng::Ref<UITexture> texture, int templateId);

  void setHeadName(eng::Ref<UISprite> sprite, const std::string& headIcon);
  // False when the sprite is missing, the name empty or no Appearance row has that head icon.
  bool SetSprite(eng::Ref<UISprite> sprite, const std::string& headIcon);
  // The picture loads in the background; SetBodyName sizes the widget to it, the other keeps
  // the widget's size.
  void SetBodyName(eng::Ref<UITexture> texture, const std::string& bodyIcon);
  void SetBodyNameRemainScale(eng::Ref<UITexture> texture, const std::string& bodyIcon);
  bool SetShopBottomTexture(eng::Ref<UITexture> texture, const std::string& pictureName);
  // Forgets every cached atlas and shop picture of the instance, if there is one.
  static void Clean();
};
