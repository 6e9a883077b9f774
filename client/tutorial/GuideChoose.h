#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 100: the starting card choice: a word from the guide character. Starts with a speech that the overlay's next
// button advances.
class GuideChoose : public GuideScript<GuideChoose> {
 public:
  static constexpr std::string_view kObjectName = "GuideChoose";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 1> kTipIds{3050};

  enum GUIDE_CHOOSE_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
  };

  void PlayGuide(int32_t sub);
  // The greeting, then the overlay hidden and the script gone; the new-user reply ends the step.
  void ShowGuideChoose(int32_t step);
  static constexpr auto kBody = &GuideChoose::ShowGuideChoose;
};
