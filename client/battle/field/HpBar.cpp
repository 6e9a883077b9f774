#include "battle/field/HpBar.h"

#include "engine/Transform.h"

void HpBar::SetHpPercent(float p) {
  const auto target = bar ? bar : transform();
  if (!target) return;
  if (p >= 1.0f)
    target->SetLocalScale(eng::Vector3(1.0f, 1.0f, 1.0f));
  else if (p <= 0.0f)
    // Not zero: a zero scale would make the bar's children impossible to place.
    target->SetLocalScale(eng::Vector3(kHiddenScale, kHiddenScale, kHiddenScale));
  else
    target->SetLocalScale(eng::Vector3(1.0f, p, 1.0f));
}
