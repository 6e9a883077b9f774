#pragma once
#include "engine/Ref.h"
#include "engine/Vector2.h"

namespace eng {

class GameObject;

// One simulated finger, addressed at objects rather than screen points. A touch reaches an
// object only while it is active and has an enabled BoxCollider; it is delivered at once as
// messages by name: OnPress(true), OnDrag(delta)..., OnPress(false), and OnClick when the
// finger did not move beyond kClickThreshold pixels in all.
class TouchInput {
 public:
  static constexpr float kClickThreshold = 4.0f;

  struct Touch {
    Ref<GameObject> pressed;
    Vector2 startPosition;
    Vector2 position;
    Vector2 totalDelta;
    bool dragged = false;
  };

  static bool CanReceive(const Ref<GameObject>& target);
  // Press, release and click. False (nothing sent) when the object cannot be touched.
  static bool Tap(Ref<GameObject> target);
  static bool Press(Ref<GameObject> target, Vector2 screenPosition = {});
  // To the pressed object; false when nothing is pressed.
  static bool Drag(Vector2 screenDelta);
  static bool Release(Vector2 screenPosition);
  static bool Release();
  // The touch in progress (or the last one, during its release handlers).
  static const Touch& current();
  // The game switches multi-touch off at start; the simulated input is one finger either way.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  static void Reset();
};

}  // namespace eng
