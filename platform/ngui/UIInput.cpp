#include "ngui/UIInput.h"

namespace {

// A UTF-8 continuation byte: no character starts there.
bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of the longest start of the text that holds at most `limit` UTF-16 units. Bytes that
// are not UTF-8 count one unit each, so any text is cut somewhere.
size_t FittingBytes(std::string_view text, size_t limit) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Continues(text[i])) continue;
    // A four-byte sequence is a character outside the basic plane: a surrogate pair.
    units += static_cast<unsigned char>(text[i]) >= 0xF0 ? 2 : 1;
    if (units > limit) return i;
  }
  return text.size();
}

}  // namespace

void UIInput::SetText(std::string text) {
  if (characterLimit > 0) text.resize(FittingBytes(text, static_cast<size_t>(characterLimit)));
  text_ = std::move(text);
}

bool UIInput::Fits(std::string_view text) const {
  return characterLimit <= 0 || FittingBytes(text, static_cast<size_t>(characterLimit)) == text.size();
}

std::string UIInput::shownText() const {
  if (!isPassword) return text_;
  std::string marks;
  for (const char c : text_) {
    if (!Continues(c)) marks += kPasswordMark;
  }
  return marks;
}

void UIInput::DescribeState(std::string& out) const {
  out += " text=\"" + shownText() + "\"";
  if (isPassword) out += " password";
  if (selected_) out += " selected";
}
