#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "tutorial/GuideScript.h"

// Step 103: the talk after the first stage. Starts with a speech that the overlay's next button advances.
class GuideCopy1_1_End : public GuideScript<GuideCopy1_1_End> {
 public:
  static constexpr std::string_view kObjectName = "GuideCopy1_1_End";
  // Tip ids in the order the speeches take them.
  static constexpr std::array<int32_t, 1> kTipIds{3058};

  enum GUIDE_COPYEND_STEP : int32_t {
    STEP_0 = 0,
    STEP_1 = 1,
  };

  void PlayGuide(int32_t sub);
  // The talk, then the step finished and the road taken on to the next stage.
  void ShowGuideLeader(int32_t step);
  static constexpr auto kBody = &GuideCopy1_1_End::ShowGuideLeader;

  // Back to the stage road after a stage: the chapter list when the stage list is to reopen,
  // else the stage list, of a newly opened chapter the player may enter; a newly opened
  // chapter 2 leads to the main window instead. Missing stage or chapter rows, a level too
  // low or a cleared chapter leave the current stage list.
  void ReturnToPVEList();
};
