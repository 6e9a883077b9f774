#pragma once

namespace eng {

// The device generation number of the handset the game runs on (the engine's iPhone numbering:
// 1 to 16 name the known phones, pod touches and pads). Off the device it is 0, unknown; tests
// and the run command may set another.
class iPhoneSettings {
 public:
  static int generation();
  static void SetGeneration(int generation);
};

}  // namespace eng
