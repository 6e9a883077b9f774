#pragma once
#include <cstdint>
#include <string>

#include "core/AudioManager.h"
#include "engine/Script.h"

// The player of one sound, on the root of the sound's bundle prefab next to its audio source.
// For now it only plays; pausing and stopping come with the audio work.
class AudioPlayer : public eng::Script<AudioPlayer> {
 public:
  std::string url;
  int32_t version = 0;
  AudioManager::SoundType soundType = AudioManager::Effect;

  // Nothing happens while the source plays already or when it has no clip.
  void play(bool loop, float delay, float pitch);
};
