#pragma once
#include <string>

namespace eng {

// The frame loop. Step runs one frame in a fixed order: clocks; the main-thread queue;
// pending Starts; Update; coroutines; animations (AnimationSteppers: legacy Animation, then
// sprite animations, then tweens); timers (delayed destroys, audio); LateUpdate; then
// teardown of destroyed objects, a pending scene switch and writing the preference store when
// a value changed during the frame.
class Engine {
 public:
  // A negative or non-finite step counts as 0 (error log); a call from inside a frame is
  // refused (error log).
  static void Step(float realDt);
  // True while Step runs.
  static bool inFrame();
  // Replaces the scene at once (the start scene, and tests that boot a scene); game code
  // uses Application::LoadLevel. False (error log) for an unknown scene, and for a call from
  // inside a frame, which is refused: the scene would be torn down under the running loop.
  static bool LoadSceneNow(const std::string& name);
};

}  // namespace eng
