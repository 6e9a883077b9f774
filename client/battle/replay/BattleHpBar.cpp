/*
 * ShowHp fixes a target and a signed step, and Update carries the slider there frame by frame;
 * until Awake has found a slider, Update does nothing.
 */
#include "battle/replay/BattleHpBar.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "ngui/UISlider.h"

void BattleHpBar::Awake() { slider_ = GetComponent<UISlider>(); }

void BattleHpBar::ShowHp(float ratio, bool ease) {
  if (slider_ && slider_->sliderValue() != targetValue) slider_->SetSliderValue(targetValue);
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  if (ratio >= kSliverFrom && ratio <= kSliver) ratio = kSliver;
  previousValue = targetValue;
  targetValue = ratio;
  const float difference = targetValue - previousValue;
  if (difference == 0.0f) return;
  easeStep = std::max(kMinEaseStep, std::fabs(difference) / kEaseFrames);
  if (difference < 0.0f) easeStep = -easeStep;
  easing = ease;
}

void BattleHpBar::Update() {
  if (!slider_) return;
  const float value = slider_->sliderValue();
  if (value == targetValue) return;
  if (easing) {
    const float next = value + easeStep;
    // The last step snaps to the target, so rounding cannot carry the bar past it: from 1.0 to 0.5
    // the step is -0.03125, and the 15th frame lands on 0.5.
    slider_->SetSliderValue(std::fabs(targetValue - next) > std::fabs(easeStep) ? next : targetValue);
  } else {
    slider_->SetSliderValue(targetValue);
  }
}

void BattleHpBar::Reset() {
  targetValue = 1.0f;
  previousValue = 1.0f;
  easing = false;
}
