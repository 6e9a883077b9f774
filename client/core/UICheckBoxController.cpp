/*
 * Passes a checkbox's state changes on to the receiver. Start subscribes to the checkbox beside
 * it; until then, or when there is none, changes arrive through the message instead.
 */
#include "core/UICheckBoxController.h"

#include "ngui/UICheckbox.h"

void UICheckBoxController::Messages(eng::MessageTable<UICheckBoxController>& t) {
  t.On(kActivateMessage, &UICheckBoxController::OnActivate);
}

void UICheckBoxController::Start() {
  auto box = GetComponent<UICheckbox>();
  if (!box) return;
  usesDelegate = true;
  box->onStateChange += eng::Bind(this, &UICheckBoxController::OnActivateDelegate);
}

void UICheckBoxController::OnActivateDelegate(bool state) {
  // A disabled component or a missing receiver drops the change; it isn't sent later.
  if (!enabled() || !eventReceiver) return;
  eventReceiver->SendMessage(state ? functionNameOn : functionNameOff, gameObject(),
                             eng::SendMessageOptions::DontRequireReceiver);
}

void UICheckBoxController::OnActivate(bool state) {
  if (!usesDelegate) OnActivateDelegate(state);
}
