#pragma once
#include <optional>
#include <string>

#include "ios/Image.h"

namespace ios {

// The platform's JPEG representation of an image, through libjpeg: RGB, alpha dropped.
class JpegEncoder {
 public:
  // Quality 0.0 to 1.0. None for an image without pixels or when the encoder fails.
  static std::optional<std::string> Encode(const Image& image, double quality);
};

}  // namespace ios
