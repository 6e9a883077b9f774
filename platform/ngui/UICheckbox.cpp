/*
 * Keeps a checked state and reports its changes. Taps and calls from code both pass through
 * SetIsChecked, so they share one change test.
 */
#include "ngui/UICheckbox.h"

#include "ngui/TouchMessages.h"

void UICheckbox::Messages(eng::MessageTable<UICheckbox>& t) { t.On(touch::kOnClick, &UICheckbox::OnClick); }

void UICheckbox::Awake() {
  checked_ = startsChecked;
  awake_ = true;
}

void UICheckbox::OnClick() {
  if (enabled()) SetIsChecked(!checked_);
}

void UICheckbox::SetIsChecked(bool state) {
  if (!awake_) {
    // Awake copies startsChecked over checked_, so writing checked_ alone would lose the state on
    // waking.
    startsChecked = checked_ = state;
    return;
  }
  if (state == checked_) return;
  // Stored before reporting, so handlers already read the new state.
  checked_ = state;
  onStateChange(state);
  if (functionName.empty()) return;
  eng::Ref<eng::GameObject> receiver = eventReceiver ? eventReceiver : gameObject();
  receiver->SendMessage(functionName, state, eng::SendMessageOptions::DontRequireReceiver);
}

void UICheckbox::DescribeState(std::string& out) const { out += checked_ ? " checked" : " unchecked"; }
