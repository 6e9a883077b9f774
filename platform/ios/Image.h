#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ios {

// A bitmap image of RGBA pixels, one byte per component, rows top first. The pixels are
// shared, not copied: an image made over a caller's buffer reads that buffer, which must
// outlive it. Named images are the bundle's pictures, registered by name (the cache of named
// images); an engine reset forgets them.
class Image {
 public:
  Image() = default;
  // Fresh pixels, all zero.
  Image(int width, int height);
  // Over a buffer of width × height × 4 bytes that the caller keeps and frees.
  static Image OverBuffer(const uint8_t* pixels, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const uint8_t* pixels() const { return pixels_.get(); }
  // Writable only for an image with its own pixels; null otherwise.
  uint8_t* mutablePixels() { return owned_ ? const_cast<uint8_t*>(pixels_.get()) : nullptr; }
  // The pixel's 4 bytes; nothing is checked.
  const uint8_t* At(int x, int y) const { return pixels_.get() + (static_cast<size_t>(y) * width_ + x) * 4; }
  // A copy with its own pixels.
  Image Copy() const;

  static void RegisterNamed(const std::string& name, Image image);
  static std::optional<Image> Named(const std::string& name);

 private:
  int width_ = 0;
  int height_ = 0;
  bool owned_ = false;
  std::shared_ptr<const uint8_t> pixels_;
};

}  // namespace ios
