#pragma once
#include <string_view>

#include "engine/GameObject.h"

// Builders of the main scene's bars, the team tab (window 2), the leader and member pickers
// (windows 7 and 8) and their shared list row.
class WorldPrefabs {
 public:
  static constexpr std::string_view MainWindowName = "Main";
  static constexpr std::string_view SelectHeaderWindowName = "SelectHeader";
  static constexpr std::string_view SelectMemberWindowName = "SelectMember";

  // Puts the window and row builders in place of the placeholders.
  static void Register();
  // Gives the scene's bar object its children, buttons and MainController.
  static void BuildMainBar(const eng::Ref<eng::GameObject>& bar);
};
