#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 108: the fourth guided stage. Starts pointing at a button; only the screen's own action advances.
class GuideCopy1_4 : public GuideScript<GuideCopy1_4> {
 public:
  static constexpr std::string_view kObjectName = "GuideCopy1_4";
  // Tip ids in the order the speeches take them (never shown).
  static constexpr std::array<int32_t, 3> kTipIds{3005, 3006, 3007};

  enum GUIDE_COPY_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
    STEP_4 = 4,
    STEP_5 = 5,
    STEP_6 = 6,
    STEP_7 = 7,
  };

  void PlayGuide(int32_t sub);
  // The stage road's sub-steps (GuideStageRoad::Run).
  eng::Coroutine ShowGuideCopy(int32_t step);
  static constexpr auto kBody = &GuideCopy1_4::ShowGuideCopy;
};
