/*
 * Maps sprite names to ids and back; a name listed twice gives its lowest id.
 */
#include "tk2d/tk2dSpriteCollectionData.h"

int tk2dSpriteCollectionData::GetSpriteIdByName(std::string_view spriteName) const {
  for (size_t i = 0; i < spriteNames_.size(); ++i)
    if (spriteNames_[i] == spriteName) return static_cast<int>(i);
  return -1;
}

const std::string& tk2dSpriteCollectionData::SpriteName(int id) const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  return IsValidSpriteId(id) ? spriteNames_[static_cast<size_t>(id)] : kNone;
}
