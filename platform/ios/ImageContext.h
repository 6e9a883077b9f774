#pragma once
#include <optional>

#include "ios/Image.h"
#include "ios/Rect.h"

namespace ios {

// A bitmap image context at scale 1: clear pixels that images are drawn into, each stretched
// to a rectangle by nearest-neighbour sampling and cut at the context's edges.
class ImageContext {
 public:
  ImageContext(int width, int height);

  void Draw(const Image& image, const Rect& rect);
  // None when the context has no pixels (a side of 0 or less).
  std::optional<Image> GetImage() const;

 private:
  int width_;
  int height_;
  Image canvas_;
};

}  // namespace ios
