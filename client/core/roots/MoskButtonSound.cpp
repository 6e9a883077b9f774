/*
 * Turns the click, hover and press messages bound in Messages into trigger values, and PlayFor
 * plays soundName when the value equals the configured trigger.
 */
#include "core/roots/MoskButtonSound.h"

#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"

MoskButtonSound::MoskButtonSound() : soundName(SoundResource::ToString(SoundResource::ButtonClick)) {}

void MoskButtonSound::Messages(eng::MessageTable<MoskButtonSound>& t) {
  t.On("OnClick", &MoskButtonSound::OnClick);
  t.On("OnHover", &MoskButtonSound::OnHover);
  t.On("OnPress", &MoskButtonSound::OnPress);
}

void MoskButtonSound::OnClick() { PlayFor(OnClickTrigger); }
void MoskButtonSound::OnHover(bool isOver) { PlayFor(isOver ? OnMouseOver : OnMouseOut); }
void MoskButtonSound::OnPress(bool isPressed) { PlayFor(isPressed ? OnPressTrigger : OnRelease); }

// One trigger is matched at a time: with trigger 4, OnPress(true) stays silent and OnPress(false)
// plays.
void MoskButtonSound::PlayFor(int32_t event) {
  if (enabled() && trigger == event) AudioManager::get_Instance()->PlayEffectSound(soundName);
}
