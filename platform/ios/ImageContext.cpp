/*
 * Composes images onto one canvas by walking the canvas pixels and looking up a source pixel for
 * each. Later draws overwrite earlier ones, alpha included, with no blending.
 */
#include "ios/ImageContext.h"

#include <cmath>
#include <cstring>

namespace ios {

ImageContext::ImageContext(int width, int height) : width_(width), height_(height) {
  if (width_ > 0 && height_ > 0) canvas_ = Image(width_, height_);
}

void ImageContext::Draw(const Image& image, const Rect& rect) {
  if (width_ <= 0 || height_ <= 0 || image.width() <= 0 || image.height() <= 0 || rect.width <= 0 || rect.height <= 0) {
    return;
  }
  uint8_t* out = canvas_.mutablePixels();
  for (int y = 0; y < height_; ++y) {
    // The source pixel whose cell holds this pixel's centre.
    const double v = (y + 0.5 - rect.y) / rect.height;
    if (v < 0 || v >= 1) continue;
    // An image 2 pixels high drawn 4 high at y 0: row 1 gives 1.5 / 4 * 2 = 0.75, source row 0;
    // row 2 gives 1.25, source row 1. Because v is below 1, sy stays inside the image.
    const int sy = static_cast<int>(v * image.height());
    for (int x = 0; x < width_; ++x) {
      const double u = (x + 0.5 - rect.x) / rect.width;
      if (u < 0 || u >= 1) continue;
      const int sx = static_cast<int>(u * image.width());
      std::memcpy(out + (static_cast<size_t>(y) * width_ + x) * 4, image.At(sx, sy), 4);
    }
  }
}

std::optional<Image> ImageContext::GetImage() const {
  if (width_ <= 0 || height_ <= 0) return std::nullopt;
  // A copy, so that later draws do not change an image already handed out.
  return canvas_.Copy();
}

}  // namespace ios
