#include "ngui/UIInput.h"

std::string UIInput::shownText() const {
  if (!isPassword) return text_;
  std::string marks;
  for (const char c : text_) {
    // Continuation bytes of UTF-8 add no mark.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) marks += kPasswordMark;
  }
  return marks;
}

void UIInput::DescribeState(std::string& out) const {
  out += " text=\"" + shownText() + "\"";
  if (isPassword) out += " password";
  if (selected_) out += " selected";
}
