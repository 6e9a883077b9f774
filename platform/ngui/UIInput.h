#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Script.h"

// A text field; tests and the game set its text and focus directly. A password field shows and
// describes its text masked, one mark a character. A field with a bound keeps no more than its
// bound: text typed or pasted past it is cut there, between whole characters.
class UIInput : public eng::Script<UIInput> {
 public:
  static constexpr char kPasswordMark = '*';

  bool isPassword = false;
  // The most characters the field keeps, counted in UTF-16 units by base::Utf16 as the forms and
  // the game server count lengths (a character outside the basic plane is two, a byte that is not
  // UTF-8 one); 0 for no bound. Each form sets its own.
  int32_t characterLimit = 0;

  const std::string& text() const { return text_; }
  // Keeps the text, cut at the bound.
  void SetText(std::string text);
  // Whether the text would be kept whole.
  bool Fits(std::string_view text) const;
  // Whether the field has the focus.
  bool selected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  // What the field shows: its text, or a mark for each character of a password (each byte that
  // is not UTF-8 a character of its own).
  std::string shownText() const;

  void DescribeState(std::string& out) const override;

 private:
  std::string text_;
  bool selected_ = false;
};
