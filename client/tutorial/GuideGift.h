#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 111: claiming a task reward. Starts with a speech that the overlay's next button advances.
class GuideGift : public GuideScript<GuideGift> {
 public:
  static constexpr std::string_view kObjectName = "GuideGift";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 2> kTipIds{3066, 3067};

  enum GUIDE_GIFT_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
    STEP_4 = 4,
    STEP_5 = 5,
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideGift(int32_t step);
  static constexpr auto kBody = &GuideGift::ShowGuideGift;
};
