/*
 * Takes the widget's size from the texture's width and height, and describes the texture and
 * shader by name, or as "none" when unset.
 */
#include "ngui/UITexture.h"

std::optional<eng::Vector2> UITexture::pixelSize() const {
  if (!mainTexture_) return std::nullopt;
  return eng::Vector2(static_cast<float>(mainTexture_->width()), static_cast<float>(mainTexture_->height()));
}

void UITexture::DescribeState(std::string& out) const {
  out += " texture=" + (mainTexture_ ? mainTexture_->name() : std::string("none"));
  out += " shader=" + (shader_ ? shader_->name() : std::string("none"));
  UIWidget::DescribeState(out);
}
