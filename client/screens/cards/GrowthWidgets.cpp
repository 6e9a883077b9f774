/*
 * Drives one-shot sprite effects through the enabled flag of their animation component, which
 * doubles as the record of whether an effect was started. Playing sets it, stopping clears it and
 * the two queries read it, so no separate state is kept here. The top-bar refresh goes out as a
 * message to whatever object carries the main window's tag.
 */
#include "screens/cards/GrowthWidgets.h"

#include "core/roots/UiEdits.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UILabel.h"
#include "ngui/UISpriteAnimation.h"
#include "player/Obj_MyselfPlayer.h"

namespace {

eng::Ref<UISpriteAnimation> AnimationOf(const eng::Ref<eng::GameObject>& effect) {
  return effect ? effect->GetComponent<UISpriteAnimation>() : eng::Ref<UISpriteAnimation>();
}

}  // namespace

void GrowthWidgets::PlayEffect(const eng::Ref<eng::GameObject>& effect) {
  UiEdits::SetShown(effect, true);
  if (const auto animation = AnimationOf(effect)) {
    animation->Reset();
    animation->SetEnabled(true);
  }
}

void GrowthWidgets::StopEffect(const eng::Ref<eng::GameObject>& effect) {
  if (const auto animation = AnimationOf(effect)) {
    animation->SetEnabled(false);
    animation->Reset();
  }
  UiEdits::SetShown(effect, false);
}

bool GrowthWidgets::EffectRunning(const eng::Ref<eng::GameObject>& effect) {
  const auto animation = AnimationOf(effect);
  return animation && animation->enabled();
}

// The enabled test keeps a stopped effect from counting as ended, whatever isPlaying says. Reading
// the state does not stop the effect; that takes StopEffect.
bool GrowthWidgets::EffectEnded(const eng::Ref<eng::GameObject>& effect) {
  const auto animation = AnimationOf(effect);
  return animation && animation->enabled() && !animation->isPlaying();
}

void GrowthWidgets::RefreshTopBar() {
  using Games::CharacterLogic::Obj_MyselfPlayer;
  if (const auto bar = eng::GameObject::FindWithTag(Obj_MyselfPlayer::MainWindowTag))
    bar->SendMessage(Obj_MyselfPlayer::RefreshTopBarMessage, {}, eng::SendMessageOptions::DontRequireReceiver);
}

eng::Ref<TweenAlpha> GrowthWidgets::TweenOf(const eng::Ref<UILabel>& label) {
  return label ? label->GetComponent<TweenAlpha>() : eng::Ref<TweenAlpha>();
}
