/*
 * Shows and hides a loading layer, fits images to a target size and saves pictures to the photo
 * album. The two views are built once in the constructor and reused by every show and hide, which
 * only attach and detach them. Image scaling takes its geometry from a separate pure calculation.
 */
#include "ALSystemLib/ALUtility.h"

#include "ios/DeviceHardware.h"
#include "ios/ImageContext.h"
#include "ios/KeyWindow.h"
#include "ios/PhotoAlbum.h"
#include "ios/PixelMemory.h"
#include "ios/SystemLog.h"

ALUtility::ALUtility() {
  const ios::DeviceHardware& device = ios::DeviceHardware::Current();
  loadingView_ = std::make_shared<ios::View>(ios::Rect{0, 0, device.screenWidth, device.screenHeight});
  loadingView_->alpha = 0.5;
  // Halving the leftover space centres the spinner: a 320 × 480 screen puts it at (120, 200).
  actView_ = std::make_shared<ios::ActivityIndicator>(
      ios::Rect{(device.screenWidth - kIndicatorSide) / 2, (device.screenHeight - kIndicatorSide) / 2, kIndicatorSide,
                kIndicatorSide},
      ios::ActivityIndicator::kWhiteLarge);
}

ALUtility::~ALUtility() {
  // The window must not keep views whose owner is gone.
  actView_->RemoveFromSuperview();
  loadingView_->RemoveFromSuperview();
}

void ALUtility::showLoadingView() {
  ios::KeyWindow::Window().AddSubview(loadingView_);
  loadingView_->AddSubview(actView_);
  if (!actView_->isAnimating()) actView_->StartAnimating();
}

void ALUtility::hideLoadingView() {
  if (actView_->isAnimating()) actView_->StopAnimating();
  actView_->RemoveFromSuperview();
  loadingView_->RemoveFromSuperview();
}

ios::Rect ALUtility::ScalingAndCroppingRect(double sw, double sh, double tw, double th) {
  if (sw == tw && sh == th) return {0, 0, tw, th};
  const double fx = tw / sw;
  const double fy = th / sh;
  // The larger factor leaves no gap. For 100 × 50 into 200 × 200 the factors are 2 and 4, so the
  // image becomes 400 × 200 and x is -100. Source sides must not be zero.
  const double f = fx > fy ? fx : fy;
  ios::Rect rect{0, 0, sw * f, sh * f};
  if (fx > fy) {
    rect.y = (th - sh * f) * 0.5;
  } else if (fx < fy) {
    rect.x = (tw - sw * f) * 0.5;
  }
  return rect;
}

std::optional<ios::Image> ALUtility::scalingAndCroppingImage(const ios::Image& image, int width, int height) {
  ios::ImageContext context(width, height);
  context.Draw(image, ScalingAndCroppingRect(image.width(), image.height(), width, height));
  std::optional<ios::Image> result = context.GetImage();
  if (!result) ios::SystemLog::Write("could not scale image");
  return result;
}

void ALUtility::writeImageToPhotosAlbum(const ios::Image& image, uint8_t* buffer) {
  // The callback takes over the buffer, so the caller must not free it as well.
  ios::PhotoAlbum::Save(image, [buffer](const std::string&) {
    ios::SystemLog::Write("free buffer");
    ios::PixelMemory::Free(buffer);
  });
}
