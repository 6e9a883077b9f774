/*
 * Keeps the frame clocks as file-level values that Advance moves and the getters read, so the
 * clock readings stay fixed between two Advance calls.
 */
#include "engine/Time.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"

namespace eng {
namespace {
float gDelta = 0.0f;
float gTime = 0.0f;
float gUnscaledDelta = 0.0f;
float gRealtime = 0.0f;
int gFrame = 0;
float gScale = 1.0f;
int gTargetFps = -1;
}  // namespace

float Time::deltaTime() { return gDelta; }
float Time::time() { return gTime; }
float Time::unscaledDeltaTime() { return gUnscaledDelta; }
float Time::realtimeSinceStartup() { return gRealtime; }
int Time::frameCount() { return gFrame; }
float Time::timeScale() { return gScale; }
int Time::targetFrameRate() { return gTargetFps; }
void Time::SetTargetFrameRate(int fps) { gTargetFps = fps; }

void Time::SetTimeScale(float scale) {
  // The negated comparison also refuses NaN, which fails >=, and isfinite catches infinity. A
  // scale of 0 passes and stops scaled time.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Debug::LogError("refused time scale " + std::to_string(scale));
    return;
  }
  gScale = scale;
}

void Time::Advance(float realDt) {
  gRealtime += realDt;
  gUnscaledDelta = realDt;
  // With realDt 0.5 and scale 2, gTime grows by 1 while gRealtime grows by 0.5.
  gDelta = realDt * gScale;
  gTime += gDelta;
  ++gFrame;
}

void Time::Reset() {
  gDelta = gTime = gUnscaledDelta = gRealtime = 0.0f;
  gFrame = 0;
  gScale = 1.0f;
  gTargetFps = -1;
}

}  // namespace eng
