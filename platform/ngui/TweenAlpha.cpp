/*
 * Interpolates linearly between two alphas and hands the result to the widget on the same object.
 * The stored alpha_ is read back only when there is no widget.
 */
#include "ngui/TweenAlpha.h"

#include <cstdio>

#include "ngui/UIWidget.h"

float TweenAlpha::alpha() const {
  if (auto widget = GetComponent<UIWidget>()) return widget->alpha();
  return alpha_;
}

void TweenAlpha::SetAlpha(float value) {
  alpha_ = value;
  if (auto widget = GetComponent<UIWidget>()) widget->SetAlpha(value);
}

// From 1 to 0, a factor of 0.25 gives 0.75.
void TweenAlpha::OnUpdate(float factor, bool) { SetAlpha(from + (to - from) * factor); }

void TweenAlpha::DescribeState(std::string& out) const {
  char buf[64];
  std::snprintf(buf, sizeof buf, " alpha %g->%g", from, to);
  out += buf;
  UITweener::DescribeState(out);
}
