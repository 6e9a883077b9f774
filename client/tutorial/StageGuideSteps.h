#pragma once
#include <cstdint>
#include <optional>

// The stage lessons of the tutorial (steps 201, 202, 203, 108, 110 and 112) wait for the player
// to take the road to a fight; each screen of that road moves the running lesson on here when
// the player takes its step.
class StageGuideSteps {
 public:
  // Advances the lesson of the current tutorial step; any other step advances nothing.
  static void NextStep();

  // The stage a stage lesson fights: the first five of chapter 1 by their place, then the first
  // of chapter 2. None for another step.
  static constexpr int32_t kLessonChapter = 1;
  static constexpr int32_t kLastLessonChapter = 2;
  struct LessonStage {
    int32_t chapter;
    int slot;
  };
  static std::optional<LessonStage> StageOf(int32_t step);
  // The stage's id, from the chapter's table row; none when the tables do not hold it.
  static std::optional<int32_t> StageIdOf(int32_t step);
};
