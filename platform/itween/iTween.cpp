/*
 * Moves objects over time with one component per tween. Start checks the arguments, adds the
 * component and lists it in Running; the engine's Tween slot then calls StepAll, which advances
 * each live tween and afterwards prunes the ended ones. Advance waits out the delay, fixes the two
 * end points, then either finishes once or swings back and forth until stopped.
 */
#include "itween/iTween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/AnimationSteppers.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace {

std::vector<eng::Ref<iTween>>& Running() {
  static auto* running = new std::vector<eng::Ref<iTween>>();
  return *running;
}

eng::Vector3 Lerp(eng::Vector3 a, eng::Vector3 b, double f) { return a + (b - a) * static_cast<float>(f); }

}  // namespace

void iTween::MoveTo(eng::Ref<eng::GameObject> go, const Args& args) { Start(std::move(go), args, Kind::To); }

void iTween::MoveAdd(eng::Ref<eng::GameObject> go, const Args& args) { Start(std::move(go), args, Kind::Add); }

void iTween::Start(eng::Ref<eng::GameObject> go, const Args& args, Kind kind) {
  if (!go) {
    eng::Debug::LogError("iTween: no object to move");
    return;
  }
  const bool timesOk = std::isfinite(args.time) && args.time >= 0.0f && std::isfinite(args.delay) && args.delay >= 0.0f;
  // A loop divides by its time to count passes, so a loop of zero length is refused; a single move
  // may take zero time.
  if (!timesOk || (args.looptype != LoopType::none && args.time <= 0.0f)) {
    eng::Debug::LogError("iTween on '" + go->name() + "' refused: time " + std::to_string(args.time) + ", delay " +
                         std::to_string(args.delay));
    return;
  }
  if (!eng::AnimationSteppers::IsRegistered(eng::AnimationSteppers::Slot::Tween))
    eng::AnimationSteppers::Register(eng::AnimationSteppers::Slot::Tween, &iTween::StepAll);
  auto tween = go->AddComponent<iTween>();
  tween->args_ = args;
  tween->kind_ = kind;
  // Remembers that a target was given. If that reference is empty later, Complete sends nothing
  // instead of falling back to the tween's own object.
  tween->hasTarget_ = static_cast<bool>(args.oncompletetarget);
  Running().push_back(tween);
}

void iTween::Stop(eng::Ref<eng::GameObject> go) {
  if (!go) return;
  for (auto& tween : go->GetComponents<iTween>()) {
    if (tween->stopped_) continue;
    // The flag takes the tween out of Count and StepAll at once. The object stays where it is and
    // no completion message is sent.
    tween->stopped_ = true;
    eng::Object::Destroy(tween);
  }
}

int iTween::Count(eng::Ref<eng::GameObject> go) {
  int n = 0;
  if (!go) return n;
  for (auto& tween : go->GetComponents<iTween>()) n += !tween->stopped_ && !tween->destroyPending();
  return n;
}

void iTween::Complete() {
  if (args_.oncomplete.empty()) return;
  eng::Ref<eng::GameObject> target = hasTarget_ ? args_.oncompletetarget : gameObject();
  if (!target || target->destroyPending()) return;
  target->SendMessage(args_.oncomplete, args_.oncompleteparams, eng::SendMessageOptions::RequireReceiver);
}

void iTween::Advance(float dt) {
  // Complete can run code that destroys this tween, so a reference is held for the checks that
  // follow.
  const eng::Ref<iTween> self(this);
  const eng::Ref<eng::Transform> t = transform();
  clock_ += static_cast<double>(dt);
  if (!moving_) {
    if (clock_ < static_cast<double>(args_.delay)) return;
    moving_ = true;
    // The start is read when the delay ends, so movement during the delay is taken into account.
    from_ = t->position();
    if (kind_ == Kind::To) {
      // Single axes override position, and an axis that is not given keeps its start value.
      to_ = args_.position.value_or(from_);
      if (args_.x) to_.x = *args_.x;
      if (args_.y) to_.y = *args_.y;
      if (args_.z) to_.z = *args_.z;
    } else {
      eng::Vector3 offset = args_.amount.value_or(eng::Vector3::zero());
      if (args_.x) offset.x = *args_.x;
      if (args_.y) offset.y = *args_.y;
      if (args_.z) offset.z = *args_.z;
      to_ = from_ + offset;
    }
  }
  const double time = args_.time;
  // Time beyond the delay counts as motion: a delay of 0.5 and a clock of 0.75 give 0.25.
  const double motion = clock_ - static_cast<double>(args_.delay);
  if (args_.looptype == LoopType::none) {
    if (time <= 0.0 || motion >= time) {
      t->SetPosition(to_);
      // The tween is marked as ended before the message goes out, so the receiver no longer finds
      // it in Count.
      stopped_ = true;
      eng::Object::Destroy(self);
      Complete();
      return;
    }
    t->SetPosition(Lerp(from_, to_, motion / time));
    return;
  }
  const auto passes = static_cast<int64_t>(std::floor(motion / time));
  const auto live = [&] { return self && !stopped_ && !destroyPending() && !gameObject()->destroyPending(); };
  // A long frame can cross several ends, and each is reported in turn with the object placed
  // there. With time 1 and motion going from 0.5 to 3.2, ends 1, 2 and 3 are sent at to_, from_
  // and to_.
  while (endsReported_ < passes) {
    ++endsReported_;
    const bool out = endsReported_ % 2 == 1;
    t->SetPosition(out ? to_ : from_);
    Complete();
    // The receiver may have stopped the tween or destroyed its object, which must then not be
    // moved again.
    if (!live()) return;
  }
  // With time 2 and motion 5, two passes are complete and the fraction is (5 - 4) / 2 = 0.5; an
  // even count means the object is halfway along an outward pass.
  const double fraction = (motion - static_cast<double>(passes) * time) / time;
  const bool forward = passes % 2 == 0;
  t->SetPosition(forward ? Lerp(from_, to_, fraction) : Lerp(to_, from_, fraction));
}

void iTween::StepAll(float dt) {
  auto& list = Running();
  // Tweens started during this phase first advance in the next frame.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    // Access is by index because a callback may start a tween, and the list may then reallocate.
    iTween* tween = list[i].get();
    if (!tween || tween->stopped_ || tween->destroyPending()) continue;
    // A disabled or inactive tween stays listed but its clock stands still, so it resumes where it
    // left off.
    if (!tween->isActiveAndEnabled() || tween->gameObject()->destroyPending()) continue;
    tween->Advance(dt);
  }
  // Pruning waits until the loop is over, so the indexes hold while tweens advance.
  std::erase_if(list,
                [](const eng::Ref<iTween>& tween) { return !tween || tween->stopped_ || tween->destroyPending(); });
}

void iTween::DescribeState(std::string& out) const {
  out += kind_ == Kind::To ? " moveTo" : " moveAdd";
  if (stopped_) out += " stopped";
}
