/*
 * Describes a label as its text followed by its tint.
 */
#include "ngui/UILabel.h"

void UILabel::DescribeState(std::string& out) const {
  out += " text=\"" + text_ + "\"";
  UIWidget::DescribeState(out);
}
