#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"

// A named sheet of sprites, addressed by id (the index) or by name; loaded from the
// resources like any data asset. Nothing is drawn.
class tk2dSpriteCollectionData : public eng::Asset {
 public:
  tk2dSpriteCollectionData(std::string name, std::vector<std::string> spriteNames)
      : eng::Asset(std::move(name)), spriteNames_(std::move(spriteNames)) {}

  // -1 when no sprite has that name.
  int GetSpriteIdByName(std::string_view spriteName) const;
  bool IsValidSpriteId(int id) const { return id >= 0 && id < spriteCount(); }
  int spriteCount() const { return static_cast<int>(spriteNames_.size()); }
  // Empty for an id outside the collection.
  const std::string& SpriteName(int id) const;

 private:
  std::vector<std::string> spriteNames_;
};
