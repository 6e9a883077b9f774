#pragma once
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/Script.h"

// The root of a screen's widgets. The interface keeps a fixed height only in the battle scene
// and on screens wider than 768 pixels; elsewhere one pixel is one unit. Nothing is drawn,
// so the root only answers the sizes; it does not rescale its transform. The game names its
// battle scene at start (SetBattleSceneName); until then no scene counts as the battle.
class UIRoot : public eng::Script<UIRoot> {
 public:
  enum class Scaling : int32_t { PixelPerfect = 0, FixedSize = 1 };

  // The scene whose roots keep the fixed height; kept across engine resets, like the scenes.
  static void SetBattleSceneName(std::string name);
  static const std::string& battleSceneName();
  static constexpr int kWideScreen = 768;

  Scaling scalingStyle = Scaling::FixedSize;
  int32_t manualHeight = 720;
  int32_t minimumHeight = 320;
  int32_t maximumHeight = 1536;

  int32_t activeHeight() const;
  float pixelSizeAdjustment() const;
  float GetPixelSizeAdjustment(int height) const;
  // The adjustment of the root among the object's parents (the object included), or 1.
  static float GetPixelSizeAdjustment(eng::Ref<eng::GameObject> go);

  void Awake() override;
};
