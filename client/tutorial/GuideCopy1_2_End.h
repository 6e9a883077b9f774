#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 104: adding the fight's assist friend as a friend. Starts with a speech that the overlay's next button advances.
class GuideCopy1_2_End : public GuideScript<GuideCopy1_2_End> {
 public:
  static constexpr std::string_view kObjectName = "GuideCopy1_2_End";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 2> kTipIds{3059, 3060};

  enum GUIDE_COPYEND_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideCopyEnd(int32_t step);
  static constexpr auto kBody = &GuideCopy1_2_End::ShowGuideCopyEnd;
};
