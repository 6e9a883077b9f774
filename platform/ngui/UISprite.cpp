/*
 * Looks the sprite up by name at each request, so its size follows a change of atlas or name; a
 * failed lookup leaves the size unknown.
 */
#include "ngui/UISprite.h"

std::optional<eng::Vector2> UISprite::pixelSize() const {
  if (!atlas_) return std::nullopt;
  const UIAtlas::Sprite* s = atlas_->GetSprite(spriteName_);
  if (!s) return std::nullopt;
  return eng::Vector2(static_cast<float>(s->width), static_cast<float>(s->height));
}

void UISprite::DescribeState(std::string& out) const {
  out += " atlas=" + (atlas_ ? atlas_->name() : std::string("none")) + " sprite=\"" + spriteName_ + "\"";
  UIWidget::DescribeState(out);
}
