/*
 * Turns a movement or fade into a fixed step per frame, which Update then adds until the time is
 * up. Starting either one sets the shared duration and restarts the shared clock. While a movement
 * runs, a fade makes no steps.
 */
#include "core/RollingNotiController.h"

#include <optional>
#include <string>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"

std::optional<float> RollingNotiController::FramesFor(float duration) {
  const float frameTime = eng::Time::deltaTime();
  // A frozen clock makes no step; a movement of no duration is made in one.
  if (frameTime <= 0.0f) return std::nullopt;
  if (duration <= 0.0f) return 1.0f;
  // A duration of 1 s at 0.02 s per frame gives 50 frames, so a move of 100 units steps by 2.
  return duration / frameTime;
}

void RollingNotiController::PlayPosition(eng::Vector3 from, eng::Vector3 to, float seconds) {
  fromPosition = from;
  toPosition = to;
  duration = seconds;
  elapsed = 0.0f;
  isMoving = true;
  const auto frames = FramesFor(seconds);
  // Without a frame count the step is zero, so the object stays where it is.
  positionStep = frames ? (to - from) / *frames : eng::Vector3{};
  eng::Debug::Log("Rolling notice position step (" + std::to_string(positionStep.x) + ", " +
                  std::to_string(positionStep.y) + ", " + std::to_string(positionStep.z) + ")");
}

void RollingNotiController::PlayAlpha(float from, float to, float seconds) {
  fromAlpha = from;
  toAlpha = to;
  duration = seconds;
  elapsed = 0.0f;
  isFading = true;
  const auto frames = FramesFor(seconds);
  alphaStep = frames ? (to - from) / *frames : 0.0f;
  eng::Debug::Log("Rolling notice alpha step " + std::to_string(alphaStep));
}

void RollingNotiController::Update() {
  if (isMoving) {
    // The strict comparison lets a movement of duration 0 make its one step at elapsed 0; it ends
    // once the clock has advanced.
    if (duration < elapsed) {
      isMoving = false;
    } else {
      auto t = transform();
      t->SetLocalPosition(t->localPosition() + positionStep);
    }
  } else if (isFading) {
    if (duration < elapsed) {
      isFading = false;
    } else if (auto sprite = GetComponent<UISprite>()) {
      sprite->SetAlpha(sprite->color().a + alphaStep);
    }
  }
  // The clock advances after the step, so the first Update after a start still sees elapsed 0.
  elapsed += eng::Time::deltaTime();
}
