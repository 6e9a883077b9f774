/*
 * Moves a tween's factor at each update, treats its ends according to the style and hands it to
 * the subclass's OnUpdate through Sample. Play sets the direction and enables the tween but keeps
 * the factor, so a run goes on from where it stands. Reset picks its end by the direction, so to
 * run from the start call Play first, then Reset.
 */
#include "ngui/UITweener.h"

#include <cmath>
#include <cstdio>

#include "engine/Time.h"

void UITweener::Reset() {
  factor_ = direction_ < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void UITweener::Play(bool forward) {
  direction_ = forward ? 1.0f : -1.0f;
  SetEnabled(true);
}

void UITweener::Update() {
  const float delta = ignoreTimeScale ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
  // No duration jumps straight to the end rather than dividing by zero.
  if (duration > 0.0f)
    factor_ += direction_ * delta / duration;
  else
    factor_ = direction_ > 0 ? 1.0f : 0.0f;

  if (style == Style::Once) {
    // The direction counts too: a backward run that begins at factor 1 has not finished.
    if ((direction_ > 0 && factor_ >= 1.0f) || (direction_ < 0 && factor_ <= 0.0f)) return Finish();
  } else if (duration > 0.0f && style == Style::Loop) {
    // 1.25 wraps to 0.25 and, running backwards, -0.25 to 0.75; exactly 1 is kept.
    if (factor_ > 1.0f || factor_ < 0.0f) factor_ -= std::floor(factor_);
  } else if (duration > 0.0f && style == Style::PingPong) {
    if (factor_ > 1.0f) {
      // Reflects the overshoot: 1.25 becomes 0.75 and the run turns back.
      factor_ = 1.0f - (factor_ - std::floor(factor_));
      direction_ = -direction_;
    } else if (factor_ < 0.0f) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      direction_ = -direction_;
    }
  }
  Sample(factor_, false);
}

void UITweener::Finish() {
  factor_ = direction_ > 0 ? 1.0f : 0.0f;
  Sample(factor_, true);
  // Disabled before the callbacks, so that one of them may start it again.
  SetEnabled(false);
  onFinished(this);
  if (eventReceiver && !callWhenFinished.empty())
    eventReceiver->SendMessage(callWhenFinished, eng::Ref<eng::Component>(this),
                               eng::SendMessageOptions::DontRequireReceiver);
}

void UITweener::Sample(float factor, bool isFinished) { OnUpdate(factor, isFinished); }

void UITweener::DescribeState(std::string& out) const {
  char buf[48];
  std::snprintf(buf, sizeof buf, " factor=%g", factor_);
  out += buf;
}
