#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 201: the first guided stage, with the formation drag lesson. Starts with a speech that the overlay's next button
// advances.
class GuideCopy1_1 : public GuideScript<GuideCopy1_1> {
 public:
  static constexpr std::string_view kObjectName = "GuideCopy1_1";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 3> kTipIds{3055, 3056, 3057};

  enum GUIDE_COPY_STEP : int32_t {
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
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideLeader(int32_t step);
  static constexpr auto kBody = &GuideCopy1_1::ShowGuideLeader;

 private:
  // The two formation slots raised above the mask for the drag lesson, until it is done.
  eng::Ref<eng::GameObject> raisedSlot2_;
  eng::Ref<eng::GameObject> raisedSlot5_;
};
