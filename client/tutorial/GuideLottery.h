#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 106: the first card draw. Starts with a speech that the overlay's next button advances.
class GuideLottery : public GuideScript<GuideLottery> {
 public:
  static constexpr std::string_view kObjectName = "GuideLottery";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 2> kTipIds{3061, 3062};

  enum GUIDE_LOTTERY_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
    STEP_4 = 4,
    STEP_5 = 5,
    STEP_6 = 6,
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideLottery(int32_t step);
  static constexpr auto kBody = &GuideLottery::ShowGuideLottery;
};
