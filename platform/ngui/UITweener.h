#pragma once
#include <string>

#include "engine/Delegate.h"
#include "engine/GameObject.h"
#include "engine/Script.h"

// Base of the tweens: while enabled it moves a factor from 0 to 1 (or back) over `duration`
// seconds, on real time unless ignoreTimeScale is cleared, and applies it to its object.
// A once-tween at its end applies the end value, disables itself, calls onFinished with
// itself and then sends callWhenFinished to eventReceiver; loop and ping-pong never finish.
class UITweener : public eng::Script<UITweener> {
 public:
  enum class Method { Linear };
  enum class Style { Once, Loop, PingPong };
  using OnFinished = eng::Delegate<void(eng::Ref<UITweener>)>;

  Method method = Method::Linear;
  Style style = Style::Once;
  float duration = 1.0f;
  bool ignoreTimeScale = true;
  eng::Ref<eng::GameObject> eventReceiver;
  std::string callWhenFinished;
  OnFinished onFinished;

  float tweenFactor() const { return factor_; }
  bool playsForward() const { return direction_ > 0; }

  // Back to the start of the current direction, applying the start value.
  void Reset();
  // Runs towards the end (forward) or back towards the start.
  void Play(bool forward);

  void Update() override;
  void DescribeState(std::string& out) const override;

 protected:
  // Applies the eased factor to the object.
  virtual void OnUpdate(float factor, bool isFinished) = 0;

 private:
  void Sample(float factor, bool isFinished);
  void Finish();

  float factor_ = 0.0f;
  float direction_ = 1.0f;
};
