#pragma once
#include <string_view>

#include "engine/GameObject.h"
#include "engine/TouchInput.h"
#include "engine/Vector2.h"

// Touch dispatch to widgets, driven by tests and the headless run. A touch reaches only an
// active object with an enabled BoxCollider; it sends OnPress(true), OnDrag(delta) for each
// move, OnPress(false), and OnClick when the finger did not move away (a tap). Objects are
// given directly or by path ("Root/Child", active objects only).
class UICamera {
 public:
  static bool Tap(eng::Ref<eng::GameObject> target);
  static bool Tap(std::string_view path);
  static bool Press(eng::Ref<eng::GameObject> target, eng::Vector2 screenPosition = {});
  static bool Press(std::string_view path, eng::Vector2 screenPosition = {});
  // To the pressed object; false when nothing is pressed.
  static bool Drag(eng::Vector2 screenDelta);
  static bool Release(eng::Vector2 screenPosition);
  static bool Release();
  // OnHover(over) to an object that a touch can reach.
  static bool Hover(eng::Ref<eng::GameObject> target, bool over);
  static bool Hover(std::string_view path, bool over);

  // The touch in progress, or the last one while its release is handled.
  static const eng::TouchInput::Touch& currentTouch();
};
