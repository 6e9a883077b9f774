#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Delegate.h"
#include "engine/Ref.h"
#include "tk2d/tk2dSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

namespace eng {
class GameObject;
}

// A sprite that plays the clips of a library.
//
// Timing, in the frame's animation phase (eng::AnimationSteppers), on scaled game time:
// - Play shows frame 0 at once and starts the clip's clock at 0; frame i is entered in the
//   first step whose clock reaches i / fps (frame 0 in the first step after Play). A Play
//   from Update advances in that same frame's step.
// - Entering a frame shows its sprite and, when the frame carries the event flag, calls
//   animationEventDelegate with the frame's index; frames jumped over by one long step are
//   entered one by one, in order, so no event is lost.
// - A Once clip completes in the step whose clock reaches frames / fps: its last frames
//   are entered, it stops (the last sprite stays) and animationCompleteDelegate is called
//   once with the clip id.
// - A Loop clip wraps to frame 0 (its events fire on every pass) and never completes.
// - Nothing advances while the object is inactive, the sprite disabled, or the object
//   destroyed or due for teardown this frame. Stop and destruction end the clip without
//   completion.
// - A handler may stop, replay or destroy the sprite: the rest of that step is dropped.
class tk2dAnimatedSprite : public tk2dSprite {
 public:
  using CompleteDelegate = eng::Delegate<void(eng::Ref<tk2dAnimatedSprite>, int)>;
  using EventDelegate = eng::Delegate<void(eng::Ref<tk2dAnimatedSprite>, const tk2dSpriteAnimationClip*,
                                           const tk2dSpriteAnimationFrame*, int)>;

  // The clip Play() plays (an id of the library).
  int clipId = 0;
  // (sprite, clip id) when a Once clip ends.
  CompleteDelegate animationCompleteDelegate;
  // (sprite, clip, frame, frame index) on entering a frame with the event flag.
  EventDelegate animationEventDelegate;

  // Adds a sprite with that library and default clip, showing the clip's first frame; it
  // does not play yet.
  static eng::Ref<tk2dAnimatedSprite> AddComponent(eng::Ref<eng::GameObject> go,
                                                   std::shared_ptr<const tk2dSpriteAnimation> library, int clipId);

  const std::shared_ptr<const tk2dSpriteAnimation>& Library() const { return library_; }
  void SetLibrary(std::shared_ptr<const tk2dSpriteAnimation> library) { library_ = std::move(library); }

  // Plays the named clip from its first frame; an unknown name (or no library) is logged
  // and nothing plays.
  void Play(std::string_view clipName);
  // Plays clipId.
  void Play();
  void Stop();
  bool Playing() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view clipName) const { return playing_ && playing_->name == clipName; }
  // The clip playing or last played; null before the first Play.
  const std::shared_ptr<const tk2dSpriteAnimationClip>& CurrentClip() const { return current_; }

  void DescribeState(std::string& out) const override;

 private:
  void PlayId(int id);
  void Advance(float dt);
  static void StepAll(float dt);

  std::shared_ptr<const tk2dSpriteAnimation> library_;
  std::shared_ptr<const tk2dSpriteAnimationClip> current_;
  std::shared_ptr<const tk2dSpriteAnimationClip> playing_;
  int playingId_ = -1;
  double clock_ = 0.0;
  int64_t nextFrame_ = 0;
  uint64_t generation_ = 0;
};
