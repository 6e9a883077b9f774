/*
 * Holds the download overlay's fraction and label texts; each update rewrites them and then asks
 * for a redraw.
 */
#include "OrvekResUpdate/view/UpdateProgress.h"

#include <cstdio>

namespace orvek::view {

std::shared_ptr<UpdateProgress> UpdateProgress::ShowOver(ios::View& view, int totalKiB) {
  auto overlay = std::make_shared<UpdateProgress>(ios::Rect{0, 0, view.frame.width, view.frame.height}, totalKiB);
  view.AddSubview(overlay);
  return overlay;
}

UpdateProgress::UpdateProgress(ios::Rect frame, int totalKiB) : ios::View(frame), totalKiB_(totalKiB) {}

void UpdateProgress::updateProgress(float fraction, const std::string& info) {
  progress_ = fraction;
  info_ = info;
  SetNeedsDisplay();
  if (fraction >= 1.0f) RemoveFromSuperview();
}

void UpdateProgress::updateLabeSpeed(int speedKiB, int downSizeKiB) {
  char text[64];
  // Both sizes share one unit: 1000 of 5000 reads "1000/5000 kb", and 3000 of 5000 reads "2/4 mb",
  // as integer division rounds down.
  if (downSizeKiB < kMegabyteFrom || totalKiB_ < kMegabyteFrom) {
    std::snprintf(text, sizeof text, "%d/%d kb", downSizeKiB, totalKiB_);
  } else {
    std::snprintf(text, sizeof text, "%d/%d mb", downSizeKiB / 1024, totalKiB_ / 1024);
  }
  size_ = text;
  const double megabytes = speedKiB / 1024.0;
  // Exactly 1024 KiB still reads "1024k/s"; 1536 reads "1.50m/s".
  if (megabytes > 1) {
    std::snprintf(text, sizeof text, "%0.2fm/s", megabytes);
  } else {
    std::snprintf(text, sizeof text, "%dk/s", speedKiB);
  }
  speed_ = text;
  SetNeedsDisplay();
}

}  // namespace orvek::view
