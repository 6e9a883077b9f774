/*
 * Keeps a slider's value within 0..1; a non-number becomes 0, since std::clamp would let it
 * through.
 */
#include "ngui/UISlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void UISlider::SetSliderValue(float value) { value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

void UISlider::DescribeState(std::string& out) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, " value=%g", value_);
  out += buf;
}
