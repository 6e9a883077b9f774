#pragma once

// Builders of the windows after a stage fight: the result (28), the friendship window (9) and
// the defeat window (35).
class BattleEndPrefabs {
 public:
  // Puts the three builders in place of their placeholders.
  static void Register();
};
