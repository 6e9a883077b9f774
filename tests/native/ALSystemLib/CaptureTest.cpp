/*
 * Follows a screen capture from the arithmetic of its plan to the base64 JPEG text it returns and
 * the copy saved in the photo album. The fixture paints four coloured quadrants into the frame
 * buffer; a test then captures a part, decodes the text and samples colours to see that the
 * picture is upright and cut where it should be. The count of outstanding pixel buffers is
 * compared before and after, and it settles only once the run loop has delivered the album's
 * answer. Scaling, named images and the loading view are checked as well.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "ALSystemLib/ALUtility.h"
#include "ALSystemLib/ScreenCapture.h"
#include "ALSystemLib/UIImageHelper.h"
#include "ALSystemLib/iOSSystem.h"
#include "base/Base64.h"
#include "engine/Debug.h"
#include "engine/test/World.h"
#include "ios/DeviceHardware.h"
#include "ios/FrameBuffer.h"
#include "ios/KeyWindow.h"
#include "ios/PhotoAlbum.h"
#include "ios/PixelMemory.h"
#include "ios/RunLoop.h"

namespace {

using Idiom = ios::DeviceHardware::Idiom;
using Plan = ScreenCapture::Plan;

// Matches a part of the message in any entry, so a line logged earlier in the same test counts
// too.
bool CaptureLogged(const std::string& text) {
  for (const auto& entry : eng::Debug::Entries()) {
    if (entry.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// Text that is not valid base64 becomes an empty string, which the JPEG decoder then rejects.
std::string Base64Decode(const std::string& text) { return base::Base64::Decode(text).value_or(""); }

// Rows run from the top with three bytes a pixel and no padding.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  // With a width of 4, pixel (1, 1) starts at (4 + 1) * 3 = 15. Nothing checks the range.
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

// libjpeg's default error handler ends the process, which fails the test loudly enough.
Decoded DecodeJpeg(const std::string& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before the decompressor is created, because creation itself
  // may report errors through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  // libjpeg reads straight from this memory without a copy, so the string has to live until
  // decompression ends.
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Reading the header sets the default output colour space, so the choice of RGB has to come
  // after it and before the start.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  Decoded image;
  // The output size is filled in by jpeg_start_decompress and is not valid earlier.
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  while (info.output_scanline < info.output_height) {
    // libjpeg advances output_scanline as it reads, so each pass writes to the next row of the
    // packed buffer.
    JSAMPROW row = image.rgb.data() + static_cast<size_t>(info.output_scanline) * image.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

// JPEG is lossy, so exact values cannot be expected; 40 is still far less than the distance
// between 0 and 255.
void ExpectColour(const unsigned char* pixel, int r, int g, int b, const char* where) {
  EXPECT_NEAR(pixel[0], r, 40) << where;
  EXPECT_NEAR(pixel[1], g, 40) << where;
  EXPECT_NEAR(pixel[2], b, 40) << where;
}

TEST(CapturePlanTest, Arithmetic) {
  struct Case {
    const char* name;
    float x, y, width, height;
    bool retina;
    Idiom idiom;
    Plan plan;
  };
  // A plan holds the size to read, the origin counted from the bottom, and the size of the result.
  // For "plain phone" the origin is 640 - 20 - 50 = 570; retina doubles the input first, giving
  // 640 - 40 - 100 = 500. The result is halved once for retina and once for a pad, so 960 becomes
  // 240 on a retina pad. In "truncated" the height is cut to 50 before the subtraction: 640 - 0.5
  // - 50 = 589.5, stored as 589.
  const Case cases[] = {
      {"retina phone", 0, 0, 480, 320, true, Idiom::Phone, {960, 640, 0, 0, 480, 320}},
      {"retina pad", 0, 0, 480, 320, true, Idiom::Pad, {960, 640, 0, 0, 240, 160}},
      {"plain phone", 10, 20, 100, 50, false, Idiom::Phone, {100, 50, 10, 570, 100, 50}},
      {"plain pad", 10, 20, 100, 50, false, Idiom::Pad, {100, 50, 10, 570, 50, 25}},
      {"retina doubles the origin", 10, 20, 100, 50, true, Idiom::Phone, {200, 100, 20, 500, 100, 50}},
      {"too high: whole buffer", 0, 0, 320, 480, true, Idiom::Phone, {960, 640, 0, 0, 480, 320}},
      {"too wide: whole buffer", 5, 5, 1000, 10, false, Idiom::Phone, {960, 640, 5, -5, 960, 640}},
      {"truncated", 0.5f, 0.5f, 100.7f, 50.9f, false, Idiom::Phone, {100, 50, 0, 589, 100, 50}},
      {"partly outside", 900, 600, 100, 100, false, Idiom::Phone, {100, 100, 900, -60, 100, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenCapture::MakePlan(c.x, c.y, c.width, c.height, c.retina, 960, 640, c.idiom), c.plan) << c.name;
  }
}

TEST(CapturePlanTest, ScaleAndCropFillsAndCutsEvenly) {
  struct Case {
    double sw, sh, tw, th;
    ios::Rect rect;
  };
  // The larger of the two scale factors wins, so the target is filled and the excess hangs over
  // equally on both sides. For 200 x 100 into 100 x 100 the factors are 0.5 and 1; factor 1 keeps
  // the width at 200, and (100 - 200) / 2 = -50.
  for (const Case& c : {Case{200, 100, 100, 100, {-50, 0, 200, 100}}, Case{100, 200, 100, 100, {0, -50, 100, 200}},
                        Case{100, 100, 100, 100, {0, 0, 100, 100}}, Case{100, 100, 50, 50, {0, 0, 50, 50}},
                        Case{960, 640, 480, 320, {0, 0, 480, 320}}}) {
    EXPECT_EQ(ALUtility::ScalingAndCroppingRect(c.sw, c.sh, c.tw, c.th), c.rect) << c.sw << "x" << c.sh;
  }
  ios::Image wide(200, 100);
  for (int y = 0; y < 100; ++y) {
    // Each pixel's first channel holds its own column number, so a pixel of the result tells which
    // source column it came from.
    for (int x = 0; x < 200; ++x) const_cast<uint8_t*>(wide.At(x, y))[0] = static_cast<uint8_t>(x);
  }
  std::optional<ios::Image> square = ALUtility::scalingAndCroppingImage(wide, 100, 100);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->width(), 100);
  EXPECT_EQ(square->At(0, 0)[0], 50) << "the left 50 columns are cut off";
  // Column 99 of the result is source column 99 + 50 = 149.
  EXPECT_EQ(square->At(99, 99)[0], 149);
  EXPECT_FALSE(ALUtility::scalingAndCroppingImage(wide, 0, 10));
  EXPECT_TRUE(CaptureLogged("could not scale image"));
  // The image category gives the same picture.
  const auto byCategory = UIImageHelper::imageByScalingAndCroppingForSize(wide, 100, 100);
  ASSERT_TRUE(byCategory);
  EXPECT_EQ(byCategory->At(0, 0)[0], 50);
  EXPECT_EQ(byCategory->At(99, 99)[0], 149);
}

class CaptureTest : public ::testing::Test {
 protected:
  CaptureTest() {
    // Four quadrants of the 960 x 640 frame, as seen from the top left.
    ios::FrameBuffer& frame = ios::FrameBuffer::Current();
    frame.FillTopDown(0, 0, 480, 320, 255, 0, 0);
    frame.FillTopDown(480, 0, 480, 320, 0, 255, 0);
    frame.FillTopDown(0, 320, 480, 320, 0, 0, 255);
    frame.FillTopDown(480, 320, 480, 320, 255, 255, 255);
  }
  // Samples the middle of each quadrant, away from the edges where scaling and JPEG blend the
  // colours, and so works for any picture size.
  void ExpectQuadrants(const Decoded& image) {
    const int w = image.width, h = image.height;
    ExpectColour(image.At(w / 4, h / 4), 255, 0, 0, "top left");
    ExpectColour(image.At(w * 3 / 4, h / 4), 0, 255, 0, "top right");
    ExpectColour(image.At(w / 4, h * 3 / 4), 0, 0, 255, "bottom left");
    ExpectColour(image.At(w * 3 / 4, h * 3 / 4), 255, 255, 255, "bottom right");
  }

  eng::test::World world_;
  iOSSystem system_;
};

TEST_F(CaptureTest, RetinaPhoneCaptureIsHalvedUprightAndSavedOnce) {
  const size_t before = ios::PixelMemory::Outstanding();
  const std::string text = system_.shotScreen(0, 0, 480, 320, true);
  // The buffer takes four bytes a pixel: 960 * 640 * 4 = 2457600.
  EXPECT_TRUE(CaptureLogged("960 640 2457600"));
  Decoded picture = DecodeJpeg(Base64Decode(text));
  EXPECT_EQ(picture.width, 480);
  EXPECT_EQ(picture.height, 320);
  ExpectQuadrants(picture);

  ASSERT_EQ(ios::PhotoAlbum::Saved().size(), 1u);
  const ios::Image& saved = ios::PhotoAlbum::Saved()[0];
  // The album gets the picture at full size; the halving applies to the returned text alone.
  EXPECT_EQ(saved.width(), 960);
  EXPECT_EQ(saved.At(10, 10)[0], 255) << "upright: red at the top left";
  EXPECT_EQ(saved.At(10, 630)[2], 255);
  EXPECT_EQ(ios::PixelMemory::Outstanding(), before + 1) << "the picture's buffer waits for the album";
  // The album answers on the run loop, and the pixel buffer may be freed only then.
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(ios::PixelMemory::Outstanding(), before);
  EXPECT_TRUE(CaptureLogged("free buffer"));
}

TEST_F(CaptureTest, WholeScreenFormsAndAFailedSaveStillFreesTheBuffer) {
  // Retina doubles 320 x 480 to 640 x 960, which is higher than the 640 rows of the frame, so the
  // whole buffer is taken. Without retina the same area fits and keeps its size.
  ios::DeviceHardware::Current().screenWidth = 320;
  ios::DeviceHardware::Current().screenHeight = 480;
  ios::PhotoAlbum::FailSavesWith("denied");
  const size_t before = ios::PixelMemory::Outstanding();
  Decoded whole = DecodeJpeg(Base64Decode(system_.shotScreen()));
  EXPECT_EQ(whole.width, 480) << "retina, and too high: the whole buffer, halved";
  EXPECT_EQ(whole.height, 320);
  ExpectQuadrants(whole);
  Decoded plain = DecodeJpeg(Base64Decode(system_.shotScreen(false)));
  EXPECT_EQ(plain.width, 320);
  EXPECT_EQ(plain.height, 480);
  // One turn settles both failed saves, and each has to give its buffer back.
  ios::RunLoop::Main().Run(0);
  EXPECT_EQ(ios::PixelMemory::Outstanding(), before);
  EXPECT_TRUE(ios::PhotoAlbum::Saved().empty());
}

TEST_F(CaptureTest, OnlyThePartInsideTheBufferIsRead) {
  // Columns 900 to 959 lie in the frame and the other 60 do not: sample 20 is column 920, in the
  // green quadrant, and sample 100 would be column 1000.
  Decoded picture = DecodeJpeg(Base64Decode(system_.shotScreen(900, 0, 120, 40, false)));
  ASSERT_EQ(picture.width, 120);
  ExpectColour(picture.At(20, 20), 0, 255, 0, "inside");
  ExpectColour(picture.At(100, 20), 0, 0, 0, "outside is zero");
  ios::RunLoop::Main().Run(0);
}

TEST_F(CaptureTest, AMissingBufferEndsTheCaptureEmptyAndFreesTheOther) {
  const size_t before = ios::PixelMemory::Outstanding();
  // FailAfter(0) refuses the first buffer; FailAfter(1) below grants the first and refuses the
  // second, so the capture has to release the one it already holds.
  ios::PixelMemory::FailAfter(0);
  EXPECT_EQ(system_.shotScreen(0, 0, 100, 100, false), "");
  EXPECT_TRUE(CaptureLogged("shot screen failed, buffer is NULL..."));
  ios::PixelMemory::FailAfter(1);
  EXPECT_EQ(system_.shotScreen(0, 0, 100, 100, false), "");
  EXPECT_TRUE(CaptureLogged("shot screen failed, buffer2 is NULL..."));
  EXPECT_EQ(ios::PixelMemory::Outstanding(), before);
  EXPECT_TRUE(ios::PhotoAlbum::Saved().empty());
}

TEST_F(CaptureTest, NamedImages) {
  EXPECT_EQ(system_.image2base64(nullptr), "");
  EXPECT_TRUE(CaptureLogged("image2base64 failed, imageName is NULL..."));
  char unknown[] = "nothing.png";
  EXPECT_EQ(system_.image2base64(unknown), "");
  ios::Image icon(4, 2);
  ios::Image::RegisterNamed("icon.png", icon);
  char name[] = "icon.png";
  Decoded decoded = DecodeJpeg(Base64Decode(system_.image2base64(name)));
  EXPECT_EQ(decoded.width, 4);
  EXPECT_EQ(decoded.height, 2);
}

TEST_F(CaptureTest, LoadingViewShowsOnceAndHides) {
  const ios::DeviceHardware& device = ios::DeviceHardware::Current();
  ALUtility utility;
  EXPECT_EQ(utility.loadingView().frame, (ios::Rect{0, 0, device.screenWidth, device.screenHeight}));
  EXPECT_DOUBLE_EQ(utility.loadingView().alpha, 0.5);
  EXPECT_EQ(utility.actView().frame,
            (ios::Rect{(device.screenWidth - 80) / 2, (device.screenHeight - 80) / 2, 80, 80}));
  EXPECT_EQ(utility.actView().style(), ios::ActivityIndicator::kWhiteLarge);
  ios::View& window = ios::KeyWindow::Window();
  const size_t before = window.subviews().size();
  utility.showLoadingView();
  // Showing is not counted: a second call adds nothing, and a single hide takes the view away.
  utility.showLoadingView();
  EXPECT_EQ(window.subviews().size(), before + 1);
  EXPECT_EQ(utility.actView().superview(), &utility.loadingView());
  EXPECT_TRUE(utility.actView().isAnimating());
  utility.hideLoadingView();
  EXPECT_EQ(window.subviews().size(), before);
  EXPECT_FALSE(utility.actView().isAnimating());
  EXPECT_EQ(utility.actView().superview(), nullptr);

  system_.showLoadingView();
  EXPECT_EQ(window.subviews().size(), before + 1);
  system_.hideLoadingView();
  EXPECT_EQ(window.subviews().size(), before);
}

}  // namespace
