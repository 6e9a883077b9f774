/*
 * Feeds raw download figures to an overlay placed on a parent view and checks the texts it makes
 * of them. The overlay stays on its parent at progress 0.5 and takes itself off at 1.0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "OrvekResUpdate/view/UpdateProgress.h"

namespace {

using orvek::view::UpdateProgress;

TEST(UpdateProgressView, ShowsSizesAndSpeedInTheirUnitsAndLeavesWhenDone) {
  auto screen = std::make_shared<ios::View>(ios::Rect{0, 0, 320, 480});
  auto overlay = UpdateProgress::ShowOver(*screen, 3000);
  ASSERT_EQ(overlay->superview(), screen.get());
  EXPECT_EQ(overlay->barFrame(), (ios::Rect{20, 140, 280, UpdateProgress::kBarHeight}));
  struct Case {
    int speed, received;
    const char* size;
    const char* speedText;
  };
  // The rows share the total of 3000 given to ShowOver. At 2048 received the size turns to
  // megabytes with fractions cut off, so 3000 / 1024 shows as 2. A speed of 1024 still reads in k,
  // while 1536 / 1024 reads 1.50.
  const Case cases[] = {
      {512, 1000, "1000/3000 kb", "512k/s"},
      {1024, 2047, "2047/3000 kb", "1024k/s"},
      {1536, 2048, "2/2 mb", "1.50m/s"},
      {3000, 3000, "2/2 mb", "2.93m/s"},
  };
  for (const Case& c : cases) {
    overlay->updateLabeSpeed(c.speed, c.received);
    EXPECT_EQ(overlay->sizeText(), c.size) << c.received;
    EXPECT_EQ(overlay->speedText(), c.speedText) << c.speed;
  }
  EXPECT_EQ(UpdateProgress::ShowOver(*screen, 100)->sizeText(), "") << "nothing shown before the first report";
  overlay->updateProgress(0.5f, "Downloading 1 of 2");
  EXPECT_EQ(overlay->progress(), 0.5f);
  EXPECT_EQ(overlay->infoText(), "Downloading 1 of 2");
  EXPECT_EQ(overlay->superview(), screen.get());
  overlay->updateProgress(1.0f, "Done");
  EXPECT_EQ(overlay->superview(), nullptr);
}

}  // namespace
