#pragma once
#include <string_view>

// Builders of the card screens' windows and list rows: the level-up screen (window 29), the
// evolution screen (30), the training screen (31), the card picker (32) and the picker's four
// item kinds.
class GrowthPrefabs {
 public:
  static constexpr std::string_view UpdateWindowName = "Update";
  static constexpr std::string_view CultivateSelectWindowName = "CultivateSelect";
  static constexpr std::string_view EvolutionWindowName = "Evolution";
  static constexpr std::string_view CardStrengthenWindowName = "CardStrengthen";
  // The growth effects' frames (level-up flights and target, training and evolution effects).
  static constexpr std::string_view kEffectAtlasName = "LevelUpEffect";
  static constexpr std::string_view kEffectFramePrefix = "levelup_";
  static constexpr int kEffectFrames = 10;
  static constexpr int kEffectFps = 10;

  // Puts the window and row builders in place of the placeholders.
  static void Register();
};
