#include "ngui/UIInput.h"

void UIInput::DescribeState(std::string& out) const {
  out += " text=\"" + text_ + "\"";
  if (selected_) out += " selected";
}
