#include "ngui/UIPopupList.h"

void UIPopupList::SetSelection(std::string value) {
  if (value == selection_) return;
  selection_ = std::move(value);
  // Handlers get their own copy: one of them may change the selection again.
  const std::string chosen = selection_;
  onSelectionChange(chosen);
  if (eventReceiver && !functionName.empty())
    eventReceiver->SendMessage(functionName, chosen, eng::SendMessageOptions::DontRequireReceiver);
}

void UIPopupList::DescribeState(std::string& out) const {
  out += " selection=\"" + selection_ + "\" items=" + std::to_string(items.size());
}
