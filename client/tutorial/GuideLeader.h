#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 101: setting the team leader. Starts pointing at a button; only the screen's own action advances.
class GuideLeader : public GuideScript<GuideLeader> {
 public:
  static constexpr std::string_view kObjectName = "GuideLeader";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 3> kTipIds{3051, 3052, 3053};

  enum GUIDE_LEADER_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
    STEP_2 = 2,
    STEP_3 = 3,
  };

  void PlayGuide(int32_t sub);
  eng::Coroutine ShowGuideLeader(int32_t step);
  static constexpr auto kBody = &GuideLeader::ShowGuideLeader;
};
