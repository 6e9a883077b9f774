/*
 * Passes touch messages on to delegates, putting its own object first so that one handler can
 * serve many objects. The handlers do not test enabled().
 */
#include "ngui/UIEventListener.h"

#include "ngui/TouchMessages.h"

// Callers asking for the same object share one listener and its delegates. The object is
// dereferenced at once, so it must be set.
eng::Ref<UIEventListener> UIEventListener::Get(eng::Ref<eng::GameObject> go) {
  if (auto listener = go->GetComponent<UIEventListener>()) return listener;
  return go->AddComponent<UIEventListener>();
}

void UIEventListener::Messages(eng::MessageTable<UIEventListener>& t) {
  t.On(touch::kOnClick, &UIEventListener::OnClick);
  t.On(touch::kOnPress, &UIEventListener::OnPress);
  t.On(touch::kOnHover, &UIEventListener::OnHover);
  t.On(touch::kOnDrag, &UIEventListener::OnDrag);
}

void UIEventListener::OnClick() { onClick(gameObject()); }
void UIEventListener::OnPress(bool pressed) { onPress(gameObject(), pressed); }
void UIEventListener::OnHover(bool over) { onHover(gameObject(), over); }
void UIEventListener::OnDrag(eng::Vector2 delta) { onDrag(gameObject(), delta); }
