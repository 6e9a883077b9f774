/*
 * Simulates one finger by sending messages straight to a game object. Press fills a shared touch
 * record, Drag and Release work on it, and Tap is a Press and a Release at the last known
 * position. A separate down flag tells whether a touch is in progress, because the record outlives
 * the release.
 */
#include "engine/TouchInput.h"

#include "engine/BoxCollider.h"
#include "engine/GameObject.h"

namespace eng {
namespace {

constexpr const char* kOnPress = "OnPress";
constexpr const char* kOnDrag = "OnDrag";
constexpr const char* kOnClick = "OnClick";

TouchInput::Touch& Current() {
  static auto* touch = new TouchInput::Touch();
  return *touch;
}
bool& Down() {
  static bool down = false;
  return down;
}
bool& MultiTouch() {
  static bool enabled = true;
  return enabled;
}

}  // namespace

bool TouchInput::CanReceive(const Ref<GameObject>& target) {
  if (!target || !target->activeInHierarchy()) return false;
  for (auto& collider : target->GetComponents<BoxCollider>())
    if (collider->enabled()) return true;
  return false;
}

bool TouchInput::Tap(Ref<GameObject> target) {
  if (!Press(target, Current().position)) return false;
  return Release(Current().position);
}

bool TouchInput::Press(Ref<GameObject> target, Vector2 screenPosition) {
  if (!CanReceive(target)) return false;
  Touch& t = Current();
  // Stored before the message goes out, so a press handler that reads current() sees this touch.
  t = Touch{target, screenPosition, screenPosition, {}, false};
  Down() = true;
  target->SendMessage(kOnPress, true, SendMessageOptions::DontRequireReceiver);
  return true;
}

bool TouchInput::Drag(Vector2 screenDelta) {
  Touch& t = Current();
  if (!Down() || !t.pressed) return false;
  t.position += screenDelta;
  t.totalDelta += screenDelta;
  // The summed delta counts, not the distance travelled: (3,0) twice gives 6 and passes the
  // threshold of 4, while (3,0) and (-3,0) give 0. Drag does not clear the flag again.
  if (t.totalDelta.magnitude() > kClickThreshold) t.dragged = true;
  if (t.pressed->activeInHierarchy())
    t.pressed->SendMessage(kOnDrag, screenDelta, SendMessageOptions::DontRequireReceiver);
  return true;
}

bool TouchInput::Release(Vector2 screenPosition) {
  Touch& t = Current();
  if (!Down()) return false;
  // Cleared before the messages, so a Release called from a handler returns false instead of
  // sending them again.
  Down() = false;
  t.position = screenPosition;
  Ref<GameObject> target = t.pressed;
  if (!target || !target->activeInHierarchy()) return false;
  target->SendMessage(kOnPress, false, SendMessageOptions::DontRequireReceiver);
  // The press handler may have switched the object off.
  if (!t.dragged && CanReceive(target)) target->SendMessage(kOnClick, {}, SendMessageOptions::DontRequireReceiver);
  return true;
}

bool TouchInput::Release() { return Release(Current().position); }

const TouchInput::Touch& TouchInput::current() { return Current(); }

bool TouchInput::multiTouchEnabled() { return MultiTouch(); }
void TouchInput::SetMultiTouchEnabled(bool enabled) { MultiTouch() = enabled; }

void TouchInput::Reset() {
  Current() = Touch{};
  Down() = false;
  MultiTouch() = true;
}

}  // namespace eng
