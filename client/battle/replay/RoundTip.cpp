/*
 * Destroys the banner's object a moment after the clip's end message, not within the message
 * itself.
 */
#include "battle/replay/RoundTip.h"

#include <string>

#include "engine/GameObject.h"

void RoundTip::Messages(eng::MessageTable<RoundTip>& t) {
  t.On(std::string(OnAnimationCompletedMessage), &RoundTip::OnAnimationCompleted);
}

void RoundTip::OnAnimationCompleted() { eng::Object::Destroy(gameObject(), kRemoveDelay); }
