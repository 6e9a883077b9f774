/*
 * Shows the stored music and sound switches in two check boxes and hands them to the audio manager
 * only on save. OnEnable loads the boxes on each showing, so changes left unsaved are gone the
 * next time. SaveChange applies both switches and then leaves through Cancel, which itself stores
 * nothing.
 */
#include "screens/world/SystemSetController.h"

#include <string>

#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/MainUILogic.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "screens/world/MainController.h"

void SystemSetController::Messages(eng::MessageTable<SystemSetController>& t) {
  t.On(std::string(kSaveChange), &SystemSetController::SaveChange);
  t.On(std::string(kCancel), &SystemSetController::Cancel);
  t.On(std::string(kSetMusic), &SystemSetController::SetMusic);
  t.On(std::string(kSetSound), &SystemSetController::SetSound);
}

void SystemSetController::Awake() { sceneRoot = MainUILogic::FindRoot("SystemSetController"); }

// A missing key reads as off.
void SystemSetController::OnEnable() {
  if (musicCheckbox) musicCheckbox->SetIsChecked(eng::PlayerPrefs::GetInt(AudioManager::MusicSettingKey, -1) == kOn);
  if (soundCheckbox) soundCheckbox->SetIsChecked(eng::PlayerPrefs::GetInt(AudioManager::SoundSettingKey, -1) == kOn);
}

void SystemSetController::SaveChange() {
  auto audio = AudioManager::get_Instance();
  // A check box that is not set counts as off, here and for the sound below, so saving without it
  // turns that switch off.
  const bool music = musicCheckbox && musicCheckbox->isChecked();
  audio->setAllowMusic(music);
  // The main scene's music is what plays while this window can be open.
  if (music) audio->PlayBackgroundMusic(SoundResource::ToString(SoundResource::MainSceneMusic));
  audio->setAllowSound(soundCheckbox && soundCheckbox->isChecked());
  Cancel();
}

void SystemSetController::Cancel() {
  if (sceneRoot) sceneRoot->SendMessage(MainController::kOnHelpWindow);
}
