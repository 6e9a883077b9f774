#pragma once
#include "engine/Ref.h"
#include "engine/Script.h"

namespace eng {
class Transform;
}

// A bar that shows a share of hit points by shrinking along y. The battle slots use
// BattleHpBar; this one lives on prefabs that scale a bar instead of filling a slider.
class HpBar : public eng::Script<HpBar> {
 public:
  static constexpr float kHiddenScale = 0.01f;

  // The bar scaled; null: the component's own object.
  eng::Ref<eng::Transform> bar;

  // 1 or more: full; 0 or less: all but gone; otherwise (1, p, 1).
  void SetHpPercent(float p);
};
