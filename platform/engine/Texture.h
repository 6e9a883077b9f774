#pragma once
#include <string>

#include "engine/Asset.h"

namespace eng {

// A picture known by name and pixel size; nothing is drawn.
class Texture : public Asset {
 public:
  Texture(std::string name, int width, int height) : Asset(std::move(name)), width_(width), height_(height) {}
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace eng
