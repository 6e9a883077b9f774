#pragma once
#include <memory>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"

namespace eng {

// Plays a clip in real time without sound: isPlaying holds for the clip's length divided by
// the pitch (after any delay) unless it loops. Every start is written to AudioLog.
class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  float pitch = 1.0f;
  bool loop = false;

  bool isPlaying() const { return playing_ && !paused_; }
  // Seconds into the clip.
  float time() const { return position_; }
  // Starts from the beginning. Without a clip, or on a disabled source or inactive object,
  // nothing plays (warning).
  void Play();
  void PlayDelayed(float delaySeconds);
  void Pause();
  void Stop();

  void DescribeState(std::string& out) const override;

 private:
  friend class EngineState;
  void Begin(float delay);
  void Advance(float realDt);

  bool playing_ = false;
  bool paused_ = false;
  float delayLeft_ = 0.0f;
  float position_ = 0.0f;
};

}  // namespace eng
