/*
 * Passes an image and target size straight to ALUtility's scaling and cropping, adding nothing.
 */
#include "ALSystemLib/UIImageHelper.h"

#include "ALSystemLib/ALUtility.h"

std::optional<ios::Image> UIImageHelper::imageByScalingAndCroppingForSize(const ios::Image& image, int width,
                                                                          int height) {
  return ALUtility::scalingAndCroppingImage(image, width, height);
}
