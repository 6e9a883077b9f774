#pragma once
#include <optional>

#include "engine/Script.h"
#include "engine/Vector3.h"

// Moves its object, or fades the sprite on it, by a constant step every frame. The step is
// fixed when the movement or fade starts (from that frame's time), so the distance covered
// depends on the frame rate. A movement and a fade share one clock; a movement goes first.
class RollingNotiController : public eng::Script<RollingNotiController> {
 public:
  bool isMoving = false;
  bool isFading = false;
  float duration = 0.0f;
  eng::Vector3 fromPosition;
  eng::Vector3 toPosition;
  float fromAlpha = 0.0f;
  float toAlpha = 0.0f;
  eng::Vector3 positionStep;
  float alphaStep = 0.0f;
  float elapsed = 0.0f;

  // The object is not placed at `from`; the movement starts where it stands.
  void PlayPosition(eng::Vector3 from, eng::Vector3 to, float duration);
  // The alpha is not set to `from`; the fade starts from the sprite's alpha.
  void PlayAlpha(float from, float to, float duration);

  void Update() override;

 private:
  // The frames the change is spread over; none while the clock stands still.
  static std::optional<float> FramesFor(float duration);
};
