#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Script.h"
#include "ngui/UICheckbox.h"

// The settings, window 16 of the main scene: the music and sound switches as stored, saved
// together (music restarted when on) or dropped by cancel or leaving.
class SystemSetController : public eng::Script<SystemSetController> {
 public:
  static constexpr std::string_view MusicCheckboxChild = "MusicCheckbox";
  static constexpr std::string_view SoundCheckboxChild = "SoundCheckbox";
  static constexpr std::string_view SaveButtonChild = "SaveButton";
  static constexpr std::string_view CancelButtonChild = "CancelButton";
  // Messages the window's buttons send.
  static constexpr std::string_view kSaveChange = "SaveChange";
  static constexpr std::string_view kCancel = "Cancel";
  // Messages the check boxes send on a change.
  static constexpr std::string_view kSetMusic = "SetMusic";
  static constexpr std::string_view kSetSound = "SetSound";
  static constexpr int kOn = 1;

  eng::Ref<eng::GameObject> sceneRoot;
  eng::Ref<UICheckbox> musicCheckbox;
  eng::Ref<UICheckbox> soundCheckbox;

  static void Messages(eng::MessageTable<SystemSetController>& t);

  void Awake() override;
  void OnEnable() override;

  void SaveChange();
  void Cancel();
  // A tap on a box changes nothing until it is saved: the boxes keep their own state.
  void SetMusic() {}
  void SetSound() {}
};
