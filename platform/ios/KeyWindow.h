#pragma once
#include <memory>

#include "ios/View.h"

namespace ios {

// The application's key window and its root view controller's view, the engine's drawing
// layer that native views are put on. Default profile: the window covers the screen, 0, 0,
// 480, 320 points, and so does the root view; the status bar is in landscape right (3). An
// engine reset makes both afresh, without subviews, and restores the orientation.
class KeyWindow {
 public:
  // The platform's interface orientations.
  enum Orientation { kPortrait = 1, kPortraitUpsideDown = 2, kLandscapeRight = 3, kLandscapeLeft = 4 };

  static View& Window();
  static View& RootView();
  static int& StatusBarOrientation();
};

}  // namespace ios
