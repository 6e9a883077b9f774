#pragma once
#include <string>

#include "engine/Script.h"
#include "engine/Transform.h"

// A bar filled to a value 0..1. Its foreground keeps its local scale (the bar's full width
// and height); only the value says how much of it shows.
class UISlider : public eng::Script<UISlider> {
 public:
  eng::Ref<eng::Transform> foreground;

  float sliderValue() const { return value_; }
  void SetSliderValue(float value);

  void DescribeState(std::string& out) const override;

 private:
  float value_ = 1.0f;
};
