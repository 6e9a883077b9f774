#pragma once
#include <string>

#include "ngui/UIWidget.h"

// A line of text (colour markup stays in the text as written).
class UILabel : public eng::Script<UILabel, UIWidget> {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  void DescribeState(std::string& out) const override;

 private:
  std::string text_;
};
