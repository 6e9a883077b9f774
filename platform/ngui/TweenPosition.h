#pragma once
#include "engine/Vector3.h"
#include "ngui/UITweener.h"

// Tweens its object's local position from `from` to `to`.
class TweenPosition : public eng::Script<TweenPosition, UITweener> {
 public:
  eng::Vector3 from = eng::Vector3::zero();
  eng::Vector3 to = eng::Vector3::zero();

  eng::Vector3 position() const;
  void SetPosition(eng::Vector3 value);

  void DescribeState(std::string& out) const override;

 protected:
  void OnUpdate(float factor, bool isFinished) override;
};
