/*
 * Keeps sprites in a flat list with unique names, searched from the front.
 */
#include "ngui/UIAtlas.h"

UIAtlas::UIAtlas(std::string name, std::vector<Sprite> sprites) : eng::Asset(std::move(name)) {
  for (auto& s : sprites) AddSprite(std::move(s));
}

const UIAtlas::Sprite* UIAtlas::GetSprite(std::string_view name) const {
  for (const auto& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

// Replacing keeps the sprite's place in the list; appending may invalidate pointers GetSprite
// returned earlier.
void UIAtlas::AddSprite(Sprite sprite) {
  for (auto& s : sprites_)
    if (s.name == sprite.name) {
      s = std::move(sprite);
      return;
    }
  sprites_.push_back(std::move(sprite));
}
