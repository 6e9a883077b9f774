#include "engine/Screen.h"

namespace eng {
namespace {
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 640;
int gWidth = kDefaultWidth;
int gHeight = kDefaultHeight;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
// Sizes below one become 1, so (0, 480) gives 1 x 480 and dividing by either side is never a
// division by zero.
void Screen::SetResolution(int width, int height) {
  gWidth = width > 0 ? width : 1;
  gHeight = height > 0 ? height : 1;
}
void Screen::Reset() { SetResolution(kDefaultWidth, kDefaultHeight); }

}  // namespace eng
