#pragma once
#include <string_view>

// Builders of the battle road's windows: the chapter list (24), the stage list (25) and the
// assist picker (27), with their list items. The folder's one registration function.
class BattleScreensPrefabs {
 public:
  static constexpr std::string_view ChapterListWindowName = "PveSceneList";
  static constexpr std::string_view StageListWindowName = "PveBossList";
  static constexpr std::string_view AssistWindowName = "SelectAssist";

  // Puts the window and item builders in place of the placeholders.
  static void Register();
};
