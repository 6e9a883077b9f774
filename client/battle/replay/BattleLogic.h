#pragma once
#include <string_view>

#include "engine/Script.h"

// The battle scene's second root component: removes what the main scene left behind and
// takes the player back to it.
class BattleLogic : public eng::Script<BattleLogic> {
 public:
  // The main scene's loading box, which would otherwise cover the fight.
  static constexpr std::string_view StaleObjectName = "LoadingBox";

  void Start() override;
  void OnReturnMainUI();
  // The fight is BattlePlayer's to run; this root has nothing to do for it.
  void RunBattle() {}
};
