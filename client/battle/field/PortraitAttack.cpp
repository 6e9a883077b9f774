/*
 * Starts an endless back-and-forth tween on the target and counts its end reports to stop it after
 * one round trip. Without a target nothing starts.
 */
#include "battle/field/PortraitAttack.h"

#include <string>

#include "itween/iTween.h"

void PortraitAttack::Messages(eng::MessageTable<PortraitAttack>& t) {
  t.On(std::string(MoveAddOverMessage), &PortraitAttack::MoveAddOver);
}

void PortraitAttack::Start() {
  completions_ = 0;
  if (!target) return;
  iTween::Args args;
  args.time = kTime;
  args.x = kOffsetX;
  args.looptype = iTween::LoopType::pingPong;
  args.easetype = iTween::EaseType::linear;
  args.oncomplete = std::string(MoveAddOverMessage);
  // The report comes to this object, which has the handler, and carries the moved target as its
  // parameter.
  args.oncompletetarget = gameObject();
  args.oncompleteparams = target;
  iTween::MoveAdd(target, args);
}

void PortraitAttack::MoveAddOver(eng::Ref<eng::GameObject> moved) {
  ++completions_;
  // A ping-pong move reports each end; the first is the way out.
  if (completions_ >= 2 && moved) iTween::Stop(moved);
}
