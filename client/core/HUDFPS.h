#pragma once
#include <cstdint>

#include "engine/Ref.h"
#include "engine/Script.h"

class UILabel;

// A frame-rate label: averages the frame rate over each interval and shows it in a colour
// that tells slow from fine.
class HUDFPS : public eng::Script<HUDFPS> {
 public:
  static constexpr const char* RateFormat = "%.2f FPS";

  eng::Ref<UILabel> label;
  float interval = 0.5f;
  float rateSum = 0.0f;
  int32_t frameCount = 0;
  float timeLeft = 0.0f;

  void Start() override;
  void Update() override;
};
