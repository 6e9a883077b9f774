#pragma once
#include <cstdint>
#include <string>

#include "core/roots/AudioManager.h"
#include "engine/Script.h"

namespace eng {
class AudioSource;
}

// The player of one sound, on the root of the sound's bundle prefab next to its audio source.
class AudioPlayer : public eng::Script<AudioPlayer> {
 public:
  std::string url;
  int32_t version = 0;
  AudioManager::SoundType soundType = AudioManager::Effect;

  // Nothing happens while the source is playing already (an effect is not restarted) or when it
  // has no clip. A delay of 0 starts at once.
  void play(bool loop, float delay, float pitch);
  // Only a playing source with a clip is paused or stopped.
  void pause();
  void stop();
  bool isPlaying() const;
  // The engine's pause callback: nothing to do, a paused application's sources pause with it.
  void OnApplicationPause(bool) {}

 private:
  eng::Ref<eng::AudioSource> Source() const;
};
