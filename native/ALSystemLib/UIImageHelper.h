#pragma once
#include <optional>

#include "ios/Image.h"

// The image category "UIImage(Helper)": the utility's scaling and cropping on an image object.
// Nothing in the program calls it.
class UIImageHelper {
 public:
  // ALUtility::scalingAndCroppingImage applied to image; none (logged) when no image comes out.
  static std::optional<ios::Image> imageByScalingAndCroppingForSize(const ios::Image& image, int width, int height);
};
