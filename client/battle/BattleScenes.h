#pragma once

// The battle scene, registered by name with the engine.
class BattleScenes {
 public:
  // Registers the battle scene unless one of that name is registered already.
  static void Register();
};
