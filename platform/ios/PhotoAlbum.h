#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ios/Image.h"

namespace ios {

// The saved-photos album. A save copies the picture at once and reports its end on a later
// turn of the main run loop: success, or the error text a test planned. An engine reset
// empties the album.
class PhotoAlbum {
 public:
  // Empty error: saved.
  using Completion = std::function<void(const std::string& error)>;

  static void Save(const Image& image, Completion completion);
  static const std::vector<Image>& Saved();
  // The next saves fail with this text; empty makes them succeed again.
  static void FailSavesWith(const std::string& error);
};

}  // namespace ios
