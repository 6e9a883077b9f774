#pragma once
#include "engine/Script.h"

class UISlider;

// The hp bar of a battle position, on its slider: it eases toward the shown ratio by a
// fixed step per rendered frame (about 16 frames for a full bar), so the replay speed does
// not change how long it takes.
class BattleHpBar : public eng::Script<BattleHpBar> {
 public:
  // Ratios from kSliverFrom up to kSliver show as kSliver: a nearly dead card keeps a sliver.
  static constexpr float kSliverFrom = 0.001f;
  static constexpr float kSliver = 0.1f;
  static constexpr float kMinEaseStep = 0.0005f;
  static constexpr float kEaseFrames = 16.0f;

  float targetValue = 1.0f;
  float previousValue = 1.0f;
  bool easing = false;
  float easeStep = 0.01f;

  void Awake() override;
  void Update() override;

  // Shows a ratio of hit points, eased or at the next frame; the bar first jumps to where
  // the previous call was heading.
  void ShowHp(float ratio, bool ease);
  void Reset();

 private:
  eng::Ref<UISlider> slider_;
};
