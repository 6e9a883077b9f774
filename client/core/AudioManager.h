#pragma once
#include <map>
#include <string>

#include "engine/Ref.h"
#include "engine/Script.h"

class AudioPlayer;

// Sound playback by name. For now it keeps the players made by the loader and plays them;
// the music and effect switches come with the audio work.
class AudioManager : public eng::Script<AudioManager> {
 public:
  enum SoundType { Music = 1, Effect = 2 };
  static constexpr const char* ObjectName = "AudioManager";

  std::map<std::string, eng::Ref<AudioPlayer>> players;

  static eng::Ref<AudioManager> get_Instance();

  // Plays the registered player of the name, or starts its loader, which calls back here.
  void PlaySound(SoundType type, std::string name, bool loop, float delay, float pitch);
  void addAudioPlayer(const std::string& name, eng::Ref<AudioPlayer> player);
  // Null when no live player is registered under the name.
  eng::Ref<AudioPlayer> getAudioPlayer(const std::string& name) const;

 private:
  static eng::Ref<AudioManager> instance_;
};
