#include "ngui/UIInput.h"

#include "base/Utf16.h"

// The bound is counted as the forms and the game server count lengths, malformed bytes included:
// the field keeps exactly what they accept.
void UIInput::SetText(std::string text) {
  if (characterLimit > 0) text.resize(base::Utf16::PrefixWithin(text, static_cast<size_t>(characterLimit)));
  text_ = std::move(text);
}

bool UIInput::Fits(std::string_view text) const {
  return characterLimit <= 0 || base::Utf16::Units(text) <= static_cast<size_t>(characterLimit);
}

std::string UIInput::shownText() const {
  if (!isPassword) return text_;
  std::string marks;
  for (size_t at = 0; at < text_.size(); at += base::Utf16::Read(text_, at).bytes) marks += kPasswordMark;
  return marks;
}
void UIInput::DescribeState(std::string& out) const {
  out += " text=\"" + shownText() + "\"";
  if (isPassword) out += " password";
  if (selected_) out += " selected";
}
