/*
 * Routes the clip's two messages to their handlers; a number without a callback just plays and is
 * then removed, and the objects the clip passes are ignored.
 */
#include "battle/replay/HitTextAnimation.h"

#include <string>

void HitTextAnimation::Messages(eng::MessageTable<HitTextAnimation>& t) {
  t.On(std::string(OnTextShowMessage), &HitTextAnimation::OnTextShow);
  t.On(std::string(AnimationCompletedMessage), &HitTextAnimation::AnimationCompleted);
}

void HitTextAnimation::OnTextShow(eng::Ref<eng::GameObject>) {
  if (!callback.empty()) callback.Invoke(argument);
}

void HitTextAnimation::AnimationCompleted(eng::Ref<eng::GameObject>) { eng::Object::Destroy(gameObject()); }
