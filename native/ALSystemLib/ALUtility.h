#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ios/ActivityIndicator.h"
#include "ios/Image.h"
#include "ios/Rect.h"
#include "ios/View.h"

// The platform library's picture helpers and its full-screen loading indicator: a black
// half-transparent layer over the screen with a large white spinner of 80 × 80 points in its
// middle. Main thread only.
class ALUtility {
 public:
  static constexpr double kIndicatorSide = 80;

  ALUtility();
  ~ALUtility();
  ALUtility(const ALUtility&) = delete;
  ALUtility& operator=(const ALUtility&) = delete;

  // Puts the layer on the key window and the spinner on the layer, and starts the spinner.
  // Showing twice leaves one indicator.
  void showLoadingView();
  void hideLoadingView();

  // Where an image of sw × sh is drawn to fill tw × th: scaled by the larger factor and
  // centred, the excess cut off evenly on both sides.
  static ios::Rect ScalingAndCroppingRect(double sw, double sh, double tw, double th);
  // The image scaled and cropped to the size; none (logged) when no image comes out.
  static std::optional<ios::Image> scalingAndCroppingImage(const ios::Image& image, int width, int height);

  // Saves the image to the photo album; `buffer` (from ios::PixelMemory) is freed when the
  // album reports the end, whether or not the save succeeded.
  static void writeImageToPhotosAlbum(const ios::Image& image, uint8_t* buffer);

  const ios::View& loadingView() const { return *loadingView_; }
  const ios::ActivityIndicator& actView() const { return *actView_; }

 private:
  std::shared_ptr<ios::View> loadingView_;
  std::shared_ptr<ios::ActivityIndicator> actView_;
};
