#pragma once
#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

class AudioPlayer;

// Music and effects by sound name. One player per sound, made from its bundle on first use and
// kept for the scene; at most one music track plays. The two switches live in the preference
// store and survive scene changes.
class AudioManager : public eng::Script<AudioManager> {
 public:
  enum SoundType { Music = 1, Effect = 2 };

  static constexpr const char* ObjectName = "AudioManager";
  static constexpr const char* MusicSettingKey = "MusicSetting";
  static constexpr const char* SoundSettingKey = "SoundSetting";

  std::map<std::string, eng::Ref<AudioPlayer>> players;
  std::string currentMusic;
  std::string musicKey = MusicSettingKey;
  std::string soundKey = SoundSettingKey;

  static bool allowMusic;
  static bool allowSound;

  static eng::Ref<AudioManager> get_Instance();

  void PlayBackgroundMusic(const std::string& name);
  void PlayBackgroundMusic(const std::string& name, bool loop);
  void PlayBackgroundMusic(const std::string& name, bool loop, float delay);
  void PlayEffectSound(const std::string& name);
  void PlayEffectSound(const std::string& name, float pitch);
  void PlayEffectSound(const std::string& name, bool loop);
  void PlayEffectSound(const std::string& name, bool loop, float delay);
  void PlayEffectSound(const std::string& name, bool loop, float delay, float pitch);

  // Plays the registered player of the name, or starts its loader, which calls back here once
  // the player exists. Refused while the switch of the type is off.
  void PlaySound(SoundType type, std::string name, bool loop, float delay, float pitch);
  void PauseSound(const std::string& name);
  void StopSound(const std::string& name);

  void addAudioPlayer(const std::string& name, eng::Ref<AudioPlayer> player);
  // Null when no live player is registered under the name.
  eng::Ref<AudioPlayer> getAudioPlayer(const std::string& name) const;

  bool isAllowMusic() const { return allowMusic; }
  bool isAllowSound() const { return allowSound; }
  // Store the switch (1 or 0); switching off stops every player of that type. For effects too:
  // stopping them when the player switches sound on, and leaving a looping one running when they
  // switch it off, would be the wrong way round, so off silences at once and on leaves players be.
  void setAllowMusic(bool on);
  void setAllowSound(bool on);
  void stopAllMusic();
  void stopAllEffect();

  void Awake() override;
  void OnDisable() override;

 private:
  void StopAllOfType(SoundType type);

  static eng::Ref<AudioManager> instance_;
};
