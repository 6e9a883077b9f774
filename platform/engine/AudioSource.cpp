/*
 * Models playback as a position that moves with real time, without any sound. Begin resets the
 * state, logs the start and hands the source to EngineState for tracking; Advance then uses up the
 * delay before it moves the position.
 */
#include "engine/AudioSource.h"

#include <cmath>

#include "engine/AudioLog.h"
#include "engine/Debug.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace eng {

void AudioSource::Play() { Begin(0.0f); }
void AudioSource::PlayDelayed(float delaySeconds) { Begin(delaySeconds > 0.0f ? delaySeconds : 0.0f); }

void AudioSource::Begin(float delay) {
  if (!clip) {
    Debug::LogWarning("audio source on '" + name() + "' has no clip to play");
    return;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("audio source on '" + name() + "' is disabled and cannot play");
    return;
  }
  playing_ = true;
  paused_ = false;
  delayLeft_ = delay;
  position_ = 0.0f;
  AudioLog::Add({clip->name(), pitch, loop, delay, Time::frameCount(), name()});
  EngineState::Get().TrackAudio(*this);
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.0f;
  delayLeft_ = 0.0f;
}

void AudioSource::Advance(float realDt) {
  if (!playing_ || paused_ || !clip) return;
  if (delayLeft_ > 0.0f) {
    delayLeft_ -= realDt;
    if (delayLeft_ > 0.0f) return;
    // The overshoot goes to the clip: a delay of 0.1 and a step of 0.25 leave 0.15 seconds to
    // play.
    realDt = -delayLeft_;
    delayLeft_ = 0.0f;
  }
  // A negative pitch moves forward too, at the same speed.
  const float rate = std::fabs(pitch);
  position_ += realDt * rate;
  if (position_ < clip->length()) return;
  // Wrapping keeps the overshoot: 2.5 in a clip of length 1 becomes 0.5. A clip of length 0 stops
  // even when looping, as fmod by 0 gives NaN.
  if (loop && clip->length() > 0.0f)
    position_ = std::fmod(position_, clip->length());
  else
    Stop();
}

void AudioSource::DescribeState(std::string& out) const {
  if (clip) out += " clip=" + clip->name();
  if (isPlaying()) out += " playing";
}

}  // namespace eng
