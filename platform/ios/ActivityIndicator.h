#pragma once
#include "ios/View.h"

namespace ios {

// An activity indicator view: a spinner that is animating or not.
class ActivityIndicator : public View {
 public:
  enum Style { kWhiteLarge = 0, kWhite = 1, kGray = 2 };

  ActivityIndicator(Rect frame, Style style) : View(frame), style_(style) {}

  Style style() const { return style_; }
  void StartAnimating() { animating_ = true; }
  void StopAnimating() { animating_ = false; }
  bool isAnimating() const { return animating_; }

 private:
  Style style_;
  bool animating_ = false;
};

}  // namespace ios
