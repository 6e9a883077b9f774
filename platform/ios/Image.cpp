/*
 * Manages shared pixel blocks for images, either allocated here or borrowed from a caller, plus a
 * registry of images by name. Copying an Image object shares its pixels; only Copy() duplicates
 * them.
 */
#include "ios/Image.h"

#include <cstring>
#include <map>

#include "engine/Reset.h"

namespace ios {
namespace {

std::map<std::string, Image>& NamedImages() {
  static std::map<std::string, Image> images = [] {
    eng::OnReset([] { NamedImages().clear(); });
    return std::map<std::string, Image>();
  }();
  return images;
}

}  // namespace

Image::Image(int width, int height) : width_(width), height_(height), owned_(true) {
  // Negative sides count as zero here, and at least one byte is allocated, so pixels() is not null
  // even for an empty image.
  const size_t size = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0) * 4;
  pixels_ = std::shared_ptr<const uint8_t>(new uint8_t[size ? size : 1](), std::default_delete<uint8_t[]>());
}

Image Image::OverBuffer(const uint8_t* pixels, int width, int height) {
  Image image;
  image.width_ = width;
  image.height_ = height;
  // The empty deleter leaves the buffer to the caller, and owned_ stays false, so mutablePixels()
  // returns null.
  image.pixels_ = std::shared_ptr<const uint8_t>(pixels, [](const uint8_t*) {});
  return image;
}

Image Image::Copy() const {
  Image copy(width_, height_);
  if (pixels_ && width_ > 0 && height_ > 0) {
    std::memcpy(copy.mutablePixels(), pixels_.get(), static_cast<size_t>(width_) * height_ * 4);
  }
  return copy;
}

void Image::RegisterNamed(const std::string& name, Image image) { NamedImages()[name] = std::move(image); }

std::optional<Image> Image::Named(const std::string& name) {
  auto it = NamedImages().find(name);
  if (it == NamedImages().end()) return std::nullopt;
  // The returned image shares its pixels with the registered one, so writing through it changes
  // what later lookups return.
  return it->second;
}

}  // namespace ios
