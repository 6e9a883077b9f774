/*
 * Turns part of the render buffer into a Base64 JPEG, and does the same for a named bundle image.
 * A capture goes through MakePlan for the geometry, a raw pixel read, a row flip, the album save
 * and a final reduction to the target size. Both entry points end in the same encoder and give ""
 * on failure. Pixels take four bytes each.
 */
#include "ALSystemLib/ScreenCapture.h"

#include <cstdio>
#include <cstring>

#include "ALSystemLib/ALUtility.h"
#include "base/Base64.h"
#include "ios/FrameBuffer.h"
#include "ios/JpegEncoder.h"
#include "ios/PixelMemory.h"
#include "ios/SystemLog.h"

namespace {

constexpr double kJpegQuality = 0.5;

void logSize(const ios::Image& image) {
  char line[64];
  std::snprintf(line, sizeof line, "%f %f", static_cast<double>(image.width()), static_cast<double>(image.height()));
  ios::SystemLog::Write(line);
}

std::string base64Jpeg(const ios::Image& image) {
  std::optional<std::string> jpeg = ios::JpegEncoder::Encode(image, kJpegQuality);
  return jpeg ? base::Base64::Encode(*jpeg) : "";
}

}  // namespace

// Retina doubles points into pixels before the size is checked against the buffer. The row is
// counted from the bottom: without retina, y 100 and height 200 in a buffer 480 high give 480 -
// (200 + 100) = 180.
ScreenCapture::Plan ScreenCapture::MakePlan(float x, float y, float width, float height, bool retina, int renderWidth,
                                            int renderHeight, ios::DeviceHardware::Idiom idiom) {
  Plan plan;
  if (retina) {
    plan.width = static_cast<int>(width * 2);
    plan.height = static_cast<int>(height * 2);
    x *= 2;
    y *= 2;
  } else {
    plan.width = static_cast<int>(width);
    plan.height = static_cast<int>(height);
  }
  if (plan.width > renderWidth || plan.height > renderHeight) {
    plan.width = renderWidth;
    plan.height = renderHeight;
  }
  plan.column = static_cast<int>(x);
  plan.row = static_cast<int>(static_cast<double>(renderHeight) - (static_cast<double>(plan.height) + y));
  const bool pad = idiom == ios::DeviceHardware::Idiom::Pad;
  // A retina capture of 320 by 480 points reads 640 by 960 pixels; the phone returns 320 by 480,
  // the pad 160 by 240.
  const int divisor = retina ? (pad ? 4 : 2) : (pad ? 2 : 1);
  plan.targetWidth = plan.width / divisor;
  plan.targetHeight = plan.height / divisor;
  return plan;
}

std::string ScreenCapture::Capture(float x, float y, float width, float height, bool retina) {
  char line[128];
  std::snprintf(line, sizeof line, "shot screen,(%f, %f, %f, %f, %d)", x, y, width, height, retina ? 1 : 0);
  ios::SystemLog::Write(line);
  const ios::FrameBuffer& frame = ios::FrameBuffer::Current();
  const Plan plan =
      MakePlan(x, y, width, height, retina, frame.width(), frame.height(), ios::DeviceHardware::Current().idiom);
  // Has to come before the size_t arithmetic, where a negative side would turn into a huge byte
  // count.
  if (plan.width <= 0 || plan.height <= 0) {
    ios::SystemLog::Write("shot screen failed, buffer is NULL...");
    return "";
  }
  const size_t rowBytes = static_cast<size_t>(plan.width) * 4;
  const size_t size = rowBytes * plan.height;
  std::snprintf(line, sizeof line, "%d %d %zu", plan.width, plan.height, size);
  ios::SystemLog::Write(line);

  uint8_t* buffer = ios::PixelMemory::Allocate(size);
  if (!buffer) {
    ios::SystemLog::Write("shot screen failed, buffer is NULL...");
    return "";
  }
  frame.ReadPixels(plan.column, plan.row, plan.width, plan.height, buffer);
  // The flip copies into a second buffer, since writing rows in place would overwrite rows not yet
  // read. With 3 rows, row 0 lands in row 2. If this allocation fails, the first buffer must be
  // released here.
  uint8_t* buffer2 = ios::PixelMemory::Allocate(size);
  if (!buffer2) {
    ios::PixelMemory::Free(buffer);
    ios::SystemLog::Write("shot screen failed, buffer2 is NULL...");
    return "";
  }
  // The frame buffer counts rows from the bottom; the picture from the top.
  for (int i = 0; i < plan.height; ++i) {
    std::memcpy(buffer2 + (plan.height - 1 - i) * rowBytes, buffer + i * rowBytes, rowBytes);
  }
  ios::PixelMemory::Free(buffer);

  const ios::Image captured = ios::Image::OverBuffer(buffer2, plan.width, plan.height);
  logSize(captured);
  // The album's completion frees buffer2; it comes on a later turn, after the picture is made.
  ALUtility::writeImageToPhotosAlbum(captured, buffer2);
  std::optional<ios::Image> scaled = ALUtility::scalingAndCroppingImage(captured, plan.targetWidth, plan.targetHeight);
  return scaled ? base64Jpeg(*scaled) : "";
}

std::string ScreenCapture::image2base64(const char* imageName) {
  if (!imageName) {
    ios::SystemLog::Write("image2base64 failed, imageName is NULL...");
    return "";
  }
  std::optional<ios::Image> image = ios::Image::Named(imageName);
  if (!image) return "";
  logSize(*image);
  return base64Jpeg(*image);
}
