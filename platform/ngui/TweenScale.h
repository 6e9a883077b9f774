#pragma once
#include "engine/Vector3.h"
#include "ngui/UITweener.h"

// Tweens its object's local scale from `from` to `to`.
class TweenScale : public eng::Script<TweenScale, UITweener> {
 public:
  eng::Vector3 from = eng::Vector3::one();
  eng::Vector3 to = eng::Vector3::one();

  eng::Vector3 scale() const;
  void SetScale(eng::Vector3 value);

  void DescribeState(std::string& out) const override;

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
