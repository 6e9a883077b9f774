#pragma once
#include <memory>
#include <vector>

#include "ios/Rect.h"

namespace ios {

class WebView;

// The engine's root view (its view controller's view) and the screen it sits on. Default
// profile: frame 0, 0, 480, 320 points, content scale factor 2 (the engine's 960 x 640
// pixels), screen bounds 0, 0, 480, 320. An engine reset restores it and drops the subviews.
class EngineView {
 public:
  static EngineView& Main();

  Rect frame{0, 0, 480, 320};
  double contentScaleFactor = 2;
  Rect screenBounds{0, 0, 480, 320};
  // Set when the drawing surface was lost in the background.
  bool surfaceLost = false;

  void AddSubview(std::shared_ptr<WebView> view) { subviews_.push_back(std::move(view)); }
  const std::vector<std::shared_ptr<WebView>>& subviews() const { return subviews_; }

  // Recreates the drawing surface when it was lost.
  void RecreateSurfaceIfNeeded();
  int surfaceRecreations() const { return surfaceRecreations_; }

 private:
  std::vector<std::shared_ptr<WebView>> subviews_;
  int surfaceRecreations_ = 0;
};

}  // namespace ios
