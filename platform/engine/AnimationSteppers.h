#pragma once
#include <functional>

namespace eng {

// The one place of the frame where clips and tweens advance: after coroutines, before
// delayed destroys (Engine::Step). The engine steps its legacy Animation first, then the
// registered libraries by slot: sprite animations, then tweens. A library registers its
// stepper once, on first use; the engine includes none of them. Every stepper gets the
// frame's scaled delta time (0 while the time scale is 0).
class AnimationSteppers {
 public:
  enum class Slot { SpriteAnimation, Tween };
  // A second registration of a slot replaces the first.
  static void Register(Slot slot, std::function<void(float dt)> step);
  static bool IsRegistered(Slot slot);
  // One animation phase: the frame loop calls it; a bare baseline may, outside a frame.
  static void Run(float dt);
};

}  // namespace eng
