#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/MsgArg.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

namespace eng {
class GameObject;
}

// Moves objects in world space over scaled game time; each tween is an iTween component on
// the moved object.
//
// Timing, in the frame's animation phase (eng::AnimationSteppers): a tween started before
// that phase advances by the frame's delta in the same frame. Its clock first runs out
// `delay`, then the motion takes `time` seconds, linearly, from where the object stood
// when the delay ended.
// - No loop: in the step whose clock reaches delay + time the object is put on its
//   destination, the tween is removed and `oncomplete` is sent by name (RequireReceiver)
//   to `oncompletetarget` (the moved object when unset) with `oncompleteparams`, once. A
//   time of 0 arrives in the first step.
// - Ping-pong: out in `time`, back in `time`, for ever; the completion is sent at each end
//   (out, back, out ...), every end a long step jumps over included, in order.
// - Nothing advances while the object is inactive or the tween disabled. Stop, or
//   destroying the object (even due at the end of this frame), ends the tween without a
//   completion; a completion whose target is gone is dropped.
class iTween : public eng::Behaviour {
 public:
  enum class EaseType { linear = 21 };
  enum class LoopType { none = 0, pingPong = 2 };

  // Typed arguments of MoveTo and MoveAdd.
  struct Args {
    float time = 1.0f;
    float delay = 0.0f;
    // MoveTo: a whole world position, or single world coordinates (the others kept).
    // MoveAdd: the offset (`amount`, or single offsets x, y, z).
    std::optional<eng::Vector3> position;
    std::optional<eng::Vector3> amount;
    std::optional<float> x, y, z;
    EaseType easetype = EaseType::linear;
    LoopType looptype = LoopType::none;
    std::string oncomplete;
    eng::Ref<eng::GameObject> oncompletetarget;
    eng::MsgArg oncompleteparams;
  };

  // Moves the object to a world position. A negative or non-finite time or delay, and a
  // ping-pong of time 0, are refused (error log, no tween).
  static void MoveTo(eng::Ref<eng::GameObject> go, const Args& args);
  // Moves the object by an offset in world space.
  static void MoveAdd(eng::Ref<eng::GameObject> go, const Args& args);
  // Ends every tween of the object at once, without completion.
  static void Stop(eng::Ref<eng::GameObject> go);
  // The tweens still under way on an object.
  static int Count(eng::Ref<eng::GameObject> go);

  void DescribeState(std::string& out) const override;

 private:
  enum class Kind { To, Add };
  static void Start(eng::Ref<eng::GameObject> go, const Args& args, Kind kind);
  void Advance(float dt);
  void Complete();
  static void StepAll(float dt);

  Args args_;
  Kind kind_ = Kind::To;
  double clock_ = 0.0;
  bool moving_ = false;
  bool stopped_ = false;
  bool hasTarget_ = false;
  eng::Vector3 from_;
  eng::Vector3 to_;
  int64_t endsReported_ = 0;
};
