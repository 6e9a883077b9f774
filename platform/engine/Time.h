#pragma once

namespace eng {

// The engine's clocks, advanced once per frame by Engine::Step. Values are 32-bit floats
// accumulated frame by frame, as game code expects of them.
class Time {
 public:
  // Scaled seconds of this frame (the real step times the time scale at frame start).
  static float deltaTime();
  // Scaled seconds since start.
  static float time();
  static float unscaledDeltaTime();
  // Real seconds since start.
  static float realtimeSinceStartup();
  // Frames stepped so far; the first frame is 1.
  static int frameCount();
  static float timeScale();
  // Negative or non-finite scales are refused (error log).
  static void SetTimeScale(float scale);
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);

  // Back to the start state (the harness calls it).
  static void Reset();
  // One frame's clock step: the frame loop calls it; a bare baseline may, outside a frame.
  static void Advance(float realDt);
};

}  // namespace eng
