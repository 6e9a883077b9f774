#pragma once

namespace ios {

// A view rectangle in points.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace ios
