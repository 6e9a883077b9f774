#pragma once
#include "engine/GameObject.h"

// Builders of the main menu's windows: the task list (window 12) with its item widget, the
// gift-code widget and the more menu (windows 15, 16 and 17).
class MenuPrefabs {
 public:
  // Puts the builders in place of the placeholders.
  static void Register();
  // Gives the main bar its rolling notice; the bottom bar's left part restarts it when shown.
  static void BuildNotice(const eng::Ref<eng::GameObject>& bar, const eng::Ref<eng::GameObject>& bottomBar);
};
