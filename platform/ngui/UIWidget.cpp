/*
 * Keeps a widget's tint within 0..1 and turns the picture size its subclass reports through
 * pixelSize into the object's local scale.
 */
#include "ngui/UIWidget.h"

#include <algorithm>
#include <cstdio>

#include "engine/Transform.h"

namespace {

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void UIWidget::SetColor(Color c) { color_ = {Saturate(c.r), Saturate(c.g), Saturate(c.b), Saturate(c.a)}; }

void UIWidget::SetAlpha(float a) { color_.a = Saturate(a); }

void UIWidget::MakePixelPerfect() {
  const auto size = pixelSize();
  if (!size) return;
  // A picture of 64 by 32 pixels gives the scale (64, 32, 1).
  transform()->SetLocalScale({size->x, size->y, 1.0f});
}

void UIWidget::DescribeState(std::string& out) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, " color=(%g,%g,%g,%g)", color_.r, color_.g, color_.b, color_.a);
  out += buf;
}
