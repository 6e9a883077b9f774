#pragma once
#include "ngui/UITweener.h"

// Tweens the alpha of the widget on its object from `from` to `to`.
class TweenAlpha : public eng::Script<TweenAlpha, UITweener> {
 public:
  float from = 1.0f;
  float to = 1.0f;

  float alpha() const;
  void SetAlpha(float value);

  void DescribeState(std::string& out) const override;

 protected:
  void OnUpdate(float factor, bool isFinished) override;

 private:
  // Kept for an object without a widget.
  float alpha_ = 1.0f;
};
