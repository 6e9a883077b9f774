#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 102: adding a team member. Starts pointing at a button; only the screen's own action advances.
class GuideMember : public GuideScript<GuideMember> {
 public:
  static constexpr std::string_view kObjectName = "GuideMember";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 1> kTipIds{3054};

  enum GUIDE_MEMBER_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
    STEP_4 = 4,
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideMember(int32_t step);
  static constexpr auto kBody = &GuideMember::ShowGuideMember;
};
