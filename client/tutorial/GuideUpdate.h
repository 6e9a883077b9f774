#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 109: levelling a card up by feeding. Starts with a speech that the overlay's next button advances.
class GuideUpdate : public GuideScript<GuideUpdate> {
 public:
  static constexpr std::string_view kObjectName = "GuideUpdate";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 2> kTipIds{3064, 3065};

  enum GUIDE_UPDATE_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
    STEP_4 = 4,
    STEP_5 = 5,
    STEP_6 = 6,
    STEP_7 = 7,
    STEP_8 = 8,
    STEP_9 = 9,
    STEP_10 = 10,
    STEP_11 = 11,
    STEP_12 = 12,
    STEP_13 = 13,
  };

  void PlayGuide();
  eng::Coroutine ShowGuideUpdate(int32_t step);
  static constexpr auto kBody = &GuideUpdate::ShowGuideUpdate;

 private:
  // The arrow hidden, the mask left as it is; the next button does nothing.
  void ArrowOff();
};
