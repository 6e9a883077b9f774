#pragma once
#include <cstdint>
#include <vector>

namespace ios {

// The current OpenGL ES render buffer: RGBA pixels, one byte per component, rows counted
// from the bottom as the frame buffer does. Default profile: 960 × 640 pixels (the engine
// view's 480 × 320 points at scale 2), all zero. An engine reset restores it.
class FrameBuffer {
 public:
  static FrameBuffer& Current();

  FrameBuffer(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // Test side: the pixel at (x, row from the bottom).
  void Set(int x, int row, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  // Paints the pixels whose top-down row and column fall in the rectangle.
  void FillTopDown(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b);

  // glReadPixels: width × height pixels from column x, row y (from the bottom), bottom row
  // first into `out`. Pixels outside the buffer are left as zero.
  void ReadPixels(int x, int y, int width, int height, uint8_t* out) const;

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace ios
