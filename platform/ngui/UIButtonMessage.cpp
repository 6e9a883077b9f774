/*
 * Turns touch messages into one configured message. Every handler is registered, but Send is
 * reached only when the component is enabled and the event matches trigger.
 */
#include "ngui/UIButtonMessage.h"

#include "ngui/TouchMessages.h"

void UIButtonMessage::Messages(eng::MessageTable<UIButtonMessage>& t) {
  t.On(touch::kOnClick, &UIButtonMessage::OnClick);
  t.On(touch::kOnPress, &UIButtonMessage::OnPress);
  t.On(touch::kOnHover, &UIButtonMessage::OnHover);
}

void UIButtonMessage::OnClick() {
  if (enabled() && trigger == Trigger::OnClick) Send();
}

void UIButtonMessage::OnPress(bool pressed) {
  // One message carries both edges: true is matched against OnPress, false against OnRelease.
  if (enabled() && trigger == (pressed ? Trigger::OnPress : Trigger::OnRelease)) Send();
}

void UIButtonMessage::OnHover(bool over) {
  if (enabled() && trigger == (over ? Trigger::OnMouseOver : Trigger::OnMouseOut)) Send();
}

void UIButtonMessage::Send() {
  if (functionName.empty()) return;
  eng::Ref<eng::GameObject> receiver = target ? target : gameObject();
  // The argument is this object even when target is another, so a shared receiver can tell its
  // senders apart.
  receiver->SendMessage(functionName, gameObject(), eng::SendMessageOptions::DontRequireReceiver);
}

void UIButtonMessage::DescribeState(std::string& out) const {
  out += " sends=" + functionName + " to=" + (target ? target->name() : name());
}
