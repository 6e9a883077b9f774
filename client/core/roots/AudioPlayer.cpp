/*
 * Passes commands to the audio source on the same object, looking it up anew on each call, so a
 * missing source turns a command into nothing.
 */
#include "core/roots/AudioPlayer.h"

#include "engine/AudioSource.h"
#include "engine/GameObject.h"

eng::Ref<eng::AudioSource> AudioPlayer::Source() const { return GetComponent<eng::AudioSource>(); }

void AudioPlayer::play(bool loop, float delay, float pitch) {
  auto source = Source();
  if (!source || source->isPlaying() || !source->clip) return;
  // A call on a playing source has returned by now, so its pitch and loop values are not applied
  // to the running sound.
  source->pitch = pitch;
  source->loop = loop;
  if (delay != 0.0f)
    source->PlayDelayed(delay);
  else
    source->Play();
}

void AudioPlayer::pause() {
  auto source = Source();
  if (source && source->isPlaying() && source->clip) source->Pause();
}

void AudioPlayer::stop() {
  auto source = Source();
  if (source && source->isPlaying() && source->clip) source->Stop();
}

bool AudioPlayer::isPlaying() const {
  auto source = Source();
  return source && source->isPlaying();
}
