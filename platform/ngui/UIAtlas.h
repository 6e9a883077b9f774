#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"

// A named sheet of sprites, each known by name and pixel size. Atlases are data assets:
// register one with eng::Resources::Register and load it with eng::Resources::Load<UIAtlas>.
class UIAtlas : public eng::Asset {
 public:
  struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
  };

  explicit UIAtlas(std::string name, std::vector<Sprite> sprites = {});

  // In the order they were added; sprite animations walk them by name prefix.
  const std::vector<Sprite>& spriteList() const { return sprites_; }
  // The sprite of that name; null when the atlas has none. A name added twice keeps its latest size.
  const Sprite* GetSprite(std::string_view name) const;
  void AddSprite(Sprite sprite);

 private:
  std::vector<Sprite> sprites_;
};
