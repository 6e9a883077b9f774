#pragma once
#include <string_view>

// Builders of the lottery windows: the lottery screen (window 33) and its draw animation
// (window 34), with the stand-in of the draw's sound.
class LotteryPrefabs {
 public:
  static constexpr std::string_view LotteryWindowName = "Lottery";
  static constexpr std::string_view AnimationWindowName = "LotteryAnimation";
  // Where layer 4's rising piece rests, so that its rise is measured from a place of its own.
  static constexpr float kLayer4bRestY = -40.0f;
  static constexpr float kDrawSoundSeconds = 1.5f;

  // Puts the window builders in place of the placeholders.
  static void Register();
};
