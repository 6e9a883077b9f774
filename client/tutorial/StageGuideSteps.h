#pragma once

// The stage lessons of the tutorial (steps 201, 202, 203, 108, 110 and 112) wait for the player
// to take the road to a fight; each screen of that road moves the running lesson on here when
// the player takes its step.
class StageGuideSteps {
 public:
  // Advances the lesson of the current tutorial step; any other step advances nothing.
  static void NextStep();
};
