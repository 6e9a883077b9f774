/*
 * Listens for the same end message as RoundTip but destroys nothing, leaving the banner to its
 * callback.
 */
#include "battle/replay/RoundTipFirst.h"

#include <string>

#include "battle/replay/RoundTip.h"

void RoundTipFirst::Messages(eng::MessageTable<RoundTipFirst>& t) {
  t.On(std::string(RoundTip::OnAnimationCompletedMessage), &RoundTipFirst::OnAnimationCompleted);
}

void RoundTipFirst::OnAnimationCompleted() { callback.Invoke(gameObject()); }
