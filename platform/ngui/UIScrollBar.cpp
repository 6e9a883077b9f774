#include "ngui/UIScrollBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A non-number would make every later comparison false; it is treated as the start.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void UIScrollBar::SetValue(float value) {
  value = Clamp01(value);
  if (value == value_) return;
  value_ = value;
  onChange(this);
}

void UIScrollBar::SetBarSize(float size) { barSize_ = Clamp01(size); }

void UIScrollBar::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

void UIScrollBar::DescribeState(std::string& out) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, " value=%g alpha=%g", value_, alpha_);
  out += buf;
}
