/*
 * Forwards taps, presses, drags and releases to eng::TouchInput, which holds the touch in
 * progress; the path overloads first look the object up by name. Hover is the exception: it is
 * sent from here and starts no touch.
 */
#include "ngui/UICamera.h"

#include "ngui/TouchMessages.h"

bool UICamera::Tap(eng::Ref<eng::GameObject> target) { return eng::TouchInput::Tap(target); }
bool UICamera::Tap(std::string_view path) { return Tap(eng::GameObject::Find(path)); }

bool UICamera::Press(eng::Ref<eng::GameObject> target, eng::Vector2 screenPosition) {
  return eng::TouchInput::Press(target, screenPosition);
}
bool UICamera::Press(std::string_view path, eng::Vector2 screenPosition) {
  return Press(eng::GameObject::Find(path), screenPosition);
}

bool UICamera::Drag(eng::Vector2 screenDelta) { return eng::TouchInput::Drag(screenDelta); }
bool UICamera::Release(eng::Vector2 screenPosition) { return eng::TouchInput::Release(screenPosition); }
bool UICamera::Release() { return eng::TouchInput::Release(); }

bool UICamera::Hover(eng::Ref<eng::GameObject> target, bool over) {
  // Hover bypasses the touch calls, so it has to ask for itself whether the target can be reached.
  if (!eng::TouchInput::CanReceive(target)) return false;
  // The result tells that the message was sent, not that a component handled it.
  target->SendMessage(touch::kOnHover, over, eng::SendMessageOptions::DontRequireReceiver);
  return true;
}
bool UICamera::Hover(std::string_view path, bool over) { return Hover(eng::GameObject::Find(path), over); }

const eng::TouchInput::Touch& UICamera::currentTouch() { return eng::TouchInput::current(); }
