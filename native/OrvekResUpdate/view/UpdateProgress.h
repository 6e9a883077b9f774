#pragma once
#include <memory>
#include <string>

#include "ios/View.h"

namespace orvek::view {

// The updater's download overlay on the phone, apart from the progress object of the same name:
// over a given view, a progress bar, a bold speed label, a size label and an info label. It keeps
// what it would draw. Nothing in the program shows it.
class UpdateProgress : public ios::View {
 public:
  static constexpr double kBarX = 20, kBarY = 140, kBarHeight = 10;
  static constexpr double kSpeedX = 40, kSpeedY = 180, kSpeedPoints = 20;
  // Below this many KiB (either size) the size label counts in kb, else in mb.
  static constexpr int kMegabyteFrom = 2048;

  // Covers the view and puts itself in front of its subviews; totalKiB is the download's size.
  static std::shared_ptr<UpdateProgress> ShowOver(ios::View& view, int totalKiB);

  UpdateProgress(ios::Rect frame, int totalKiB);

  // Stores the fraction done and the info text and redraws; at 1 or more the overlay removes
  // itself.
  void updateProgress(float fraction, const std::string& info);
  // Shows the speed (KiB per second) and the size received against the total.
  void updateLabeSpeed(int speedKiB, int downSizeKiB);

  float progress() const { return progress_; }
  const std::string& infoText() const { return info_; }
  const std::string& sizeText() const { return size_; }
  const std::string& speedText() const { return speed_; }
  ios::Rect barFrame() const { return {kBarX, kBarY, frame.width - 2 * kBarX, kBarHeight}; }

 private:
  int totalKiB_;
  float progress_ = 0;
  std::string info_;
  std::string size_;
  std::string speed_;
};

}  // namespace orvek::view
