/*
 * Sets pitch and loop on the object's audio source before starting it, and uses delayed playback
 * only for a nonzero delay.
 */
#include "core/AudioPlayer.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"

void AudioPlayer::play(bool loop, float delay, float pitch) {
  auto source = GetComponent<eng::AudioSource>();
  if (!source || source->isPlaying() || !source->clip) return;
  source->pitch = pitch;
  source->loop = loop;
  if (delay != 0.0f)
    source->PlayDelayed(delay);
  else
    source->Play();
}
