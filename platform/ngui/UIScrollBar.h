#pragma once
#include <string>

#include "engine/Delegate.h"
#include "engine/Script.h"

// A scroll bar: a position 0..1 along its track and a tint alpha. The value is kept exactly
// as set (clamped), so code may compare it with 0 and 1.
class UIScrollBar : public eng::Script<UIScrollBar> {
 public:
  using OnScrollBarChange = eng::Delegate<void(eng::Ref<UIScrollBar>)>;

  // Called when the value changes.
  OnScrollBarChange onChange;

  float value() const { return value_; }
  void SetValue(float value);
  // The share of the track the thumb covers, 0..1.
  float barSize() const { return barSize_; }
  void SetBarSize(float size);
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);

  void DescribeState(std::string& out) const override;

 private:
  float value_ = 0.0f;
  float barSize_ = 1.0f;
  float alpha_ = 1.0f;
};
