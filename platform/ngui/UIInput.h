#pragma once
#include <string>

#include "engine/Script.h"

// A text field; tests and the game set its text and focus directly. A password field shows and
// describes its text masked, one mark a character.
class UIInput : public eng::Script<UIInput> {
 public:
  static constexpr char kPasswordMark = '*';

  bool isPassword = false;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  // Whether the field has the focus.
  bool selected() const { return selected_; }
  void SetSelected(bool selected) { selected_ = selected; }
  // What the field shows: its text, or a mark for each character of a password.
  std::string shownText() const;

  void DescribeState(std::string& out) const override;

 private:
  std::string text_;
  bool selected_ = false;
};
