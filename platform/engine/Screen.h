#pragma once

namespace eng {

// The screen size in pixels (960 x 640 until set).
class Screen {
 public:
  static int width();
  static int height();
  static void SetResolution(int width, int height);
  static void Reset();
};

}  // namespace eng
