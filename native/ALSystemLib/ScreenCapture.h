#pragma once
#include <string>

#include "ios/DeviceHardware.h"

// The arithmetic of a screen capture: the pixels read from the render buffer and the size the
// picture is reduced to.
class ScreenCapture {
 public:
  struct Plan {
    // Read from the render buffer: width, height, column and row (from the bottom).
    int width = 0;
    int height = 0;
    int column = 0;
    int row = 0;
    // The picture returned.
    int targetWidth = 0;
    int targetHeight = 0;
    bool operator==(const Plan&) const = default;
  };

  // The rectangle in points from the top left; a rectangle larger than the render buffer
  // (renderWidth × renderHeight) in either direction takes the whole buffer.
  static Plan MakePlan(float x, float y, float width, float height, bool retina, int renderWidth, int renderHeight,
                       ios::DeviceHardware::Idiom idiom);

  // Reads the current render buffer, saves the picture to the photo album and returns it as
  // Base64 JPEG; "" when a buffer cannot be had.
  static std::string Capture(float x, float y, float width, float height, bool retina);
  // The bundle's image of that name as Base64 JPEG; "" for null or an unknown name.
  static std::string image2base64(const char* imageName);
};
