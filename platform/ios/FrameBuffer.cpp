/*
 * Simulates the render buffer as one flat byte array that painting writes and ReadPixels copies
 * from. Rows are stored bottom first, so FillTopDown has to flip its rows, while Set and
 * ReadPixels use the stored order directly.
 */
#include "ios/FrameBuffer.h"

#include <cstring>

#include "engine/Reset.h"

namespace ios {

FrameBuffer& FrameBuffer::Current() {
  static FrameBuffer buffer = [] {
    eng::OnReset([] { Current() = FrameBuffer(960, 640); });
    return FrameBuffer(960, 640);
  }();
  return buffer;
}

FrameBuffer::FrameBuffer(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4) {}

void FrameBuffer::Set(int x, int row, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  // Callers such as FillTopDown rely on this check to clip rectangles that reach past an edge.
  if (x < 0 || row < 0 || x >= width_ || row >= height_) return;
  // In a buffer 960 wide, x 2 in row 1 starts at byte (960 + 2) * 4 = 3848.
  uint8_t* p = pixels_.data() + (static_cast<size_t>(row) * width_ + x) * 4;
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

void FrameBuffer::FillTopDown(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  for (int top = y; top < y + height; ++top) {
    // With height 640, top-down row 0 lands in stored row 639 and row 639 in stored row 0.
    for (int column = x; column < x + width; ++column) Set(column, height_ - 1 - top, r, g, b);
  }
}

void FrameBuffer::ReadPixels(int x, int y, int width, int height, uint8_t* out) const {
  if (width <= 0 || height <= 0) return;
  // Clearing everything first lets the loops simply skip outside pixels: with x = -1, the first
  // pixel of each output row stays zero.
  std::memset(out, 0, static_cast<size_t>(width) * height * 4);
  for (int i = 0; i < height; ++i) {
    const int row = y + i;
    if (row < 0 || row >= height_) continue;
    for (int j = 0; j < width; ++j) {
      const int column = x + j;
      if (column < 0 || column >= width_) continue;
      std::memcpy(out + (static_cast<size_t>(i) * width + j) * 4,
                  pixels_.data() + (static_cast<size_t>(row) * width_ + column) * 4, 4);
    }
  }
}

}  // namespace ios
