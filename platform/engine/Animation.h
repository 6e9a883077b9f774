#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Behaviour.h"

namespace eng {

// One clip plays at a time, so starting a clip always stops the others.
enum class PlayMode { StopAll };

// The legacy animation component: named clips of which one plays at a time, each event
// sent by name (RequireReceiver) to this object.
//
// Timing, in the frame's animation phase (AnimationSteppers), on scaled game time:
// - Play starts the clip at 0; it advances by each frame's delta from the next animation
//   phase on (a Play from Update advances in that same frame).
// - An event fires in the first step whose clip time reaches its time (an event at 0 fires
//   on the first step); events jumped over by one long step fire in time order.
// - A Once clip stops in the step that reaches its length, after its events up to it.
// - A Loop clip fires every event once per pass and never stops by itself.
// - Nothing advances while the object is inactive, the component disabled or the object
//   destroyed (or due for teardown this frame); Stop and destruction end the clip silently.
// - An event handler may stop, replay or destroy: the remaining events of that step are
//   then dropped.
class Animation : public Behaviour {
 public:
  // The clip Play() plays.
  std::string clip;

  // Refuses (error log, false) a clip without a name, with a negative or non-finite
  // length, a Loop clip of length 0, or events outside 0..length or out of time order.
  // A clip of the same name is replaced.
  bool AddClip(AnimationClip clip);
  const AnimationClip* GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(clips_.size()); }
  // Every clip, in the order added.
  std::vector<const AnimationClip*> GetClips() const;

  // Plays the default clip; false (warning) when it is not there.
  bool Play();
  // Stops whatever plays and plays the named clip from its start; false (warning) when it
  // is not there.
  bool Play(std::string_view name, PlayMode mode = PlayMode::StopAll);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return playing_ != nullptr; }
  void Stop();

  void DescribeState(std::string& out) const override;

 private:
  friend class AnimationSteppers;
  static void StepAll(float dt);
  void Advance(float dt);

  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::shared_ptr<const AnimationClip> playing_;
  double elapsed_ = 0.0;
  size_t nextEvent_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace eng
