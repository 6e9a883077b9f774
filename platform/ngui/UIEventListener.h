#pragma once
#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"
#include "engine/Vector2.h"

// Turns the touch messages its object receives into delegate calls that carry the object.
class UIEventListener : public eng::Script<UIEventListener> {
 public:
  using VoidDelegate = eng::Delegate<void(eng::Ref<eng::GameObject>)>;
  using BoolDelegate = eng::Delegate<void(eng::Ref<eng::GameObject>, bool)>;
  using VectorDelegate = eng::Delegate<void(eng::Ref<eng::GameObject>, eng::Vector2)>;

  VoidDelegate onClick;
  BoolDelegate onPress;
  BoolDelegate onHover;
  VectorDelegate onDrag;

  // The object's listener, added when it has none.
  static eng::Ref<UIEventListener> Get(eng::Ref<eng::GameObject> go);

  static void Messages(eng::MessageTable<UIEventListener>& t);
  void OnClick();
  void OnPress(bool pressed);
  void OnHover(bool over);
  void OnDrag(eng::Vector2 delta);
};
