/*
 * Plays legacy clips and sends their events by name to the animated object. Play puts the
 * component on one shared list; StepAll walks that list, calls Advance on each entry that may move
 * now, and afterwards drops those that have stopped or are going away. Clips are shared and const,
 * so a step can finish reading its clip even when a handler stops or replaces it. Play and Stop
 * both raise generation_, which is how Advance notices after each event that the playback it was
 * stepping is over.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace eng {
namespace {

// The animations that play; each is stepped once per frame until it stops or goes away.
std::vector<Ref<Animation>>& Playing() {
  static auto* playing = new std::vector<Ref<Animation>>();
  return *playing;
}

bool ValidClip(const AnimationClip& c, std::string& why) {
  if (c.name.empty()) {
    why = "it has no name";
  } else if (!std::isfinite(c.length) || c.length < 0.0f) {
    why = "its length is not a time";
  } else if (c.wrapMode == WrapMode::Loop && c.length <= 0.0f) {
    // With length 0 the pass loop in Advance would subtract nothing and never end.
    why = "a looping clip needs a length";
  } else {
    float last = 0.0f;
    for (const auto& e : c.events) {
      // Negated so that a NaN time is refused as well. Equal times pass: 0.2, 0.2, 0.5 is in
      // order.
      if (!(e.time >= last) || e.time > c.length) {
        why = "its events are not in order within its length";
        return false;
      }
      last = e.time;
    }
    return true;
  }
  return false;
}

}  // namespace

bool Animation::AddClip(AnimationClip c) {
  std::string why;
  if (!ValidClip(c, why)) {
    Debug::LogError("animation clip '" + c.name + "' refused on '" + name() + "': " + why);
    return false;
  }
  auto added = std::make_shared<const AnimationClip>(std::move(c));
  // The new clip takes the old one's place in the order. If the old one is playing, playing_ still
  // holds it and it runs on until the next Play or Stop.
  for (auto& existing : clips_) {
    if (existing->name == added->name) {
      existing = std::move(added);
      return true;
    }
  }
  clips_.push_back(std::move(added));
  return true;
}

const AnimationClip* Animation::GetClip(std::string_view clipName) const {
  for (const auto& c : clips_)
    if (c->name == clipName) return c.get();
  return nullptr;
}

std::vector<const AnimationClip*> Animation::GetClips() const {
  std::vector<const AnimationClip*> out;
  for (const auto& c : clips_) out.push_back(c.get());
  return out;
}

bool Animation::Play() { return Play(clip, PlayMode::StopAll); }

bool Animation::Play(std::string_view clipName, PlayMode) {
  std::shared_ptr<const AnimationClip> found;
  for (const auto& c : clips_)
    if (c->name == clipName) found = c;
  // An unknown name leaves the current clip playing, as nothing has been changed yet.
  if (!found) {
    Debug::LogWarning("no animation clip '" + std::string(clipName) + "' on '" + name() + "'");
    return false;
  }
  playing_ = std::move(found);
  elapsed_ = 0.0;
  nextEvent_ = 0;
  ++generation_;
  auto& list = Playing();
  // A component that stopped and plays again before the sweep in StepAll is still listed; a second
  // entry would advance it twice a frame.
  if (std::find(list.begin(), list.end(), Ref<Animation>(this)) == list.end()) list.emplace_back(this);
  return true;
}

bool Animation::IsPlaying(std::string_view clipName) const { return playing_ && playing_->name == clipName; }

void Animation::Stop() {
  playing_.reset();
  // The list entry stays until StepAll sweeps it; the raised number makes an Advance that is under
  // way drop its remaining events.
  ++generation_;
}

void Animation::Advance(float dt) {
  // Own reference: a handler may reset or replace playing_ while the events of this clip are still
  // being read.
  const std::shared_ptr<const AnimationClip> c = playing_;
  const uint64_t generation = generation_;
  Ref<GameObject> go = gameObject();
  elapsed_ += static_cast<double>(dt);
  // True while this clip still plays unchanged on a live object.
  const auto unchanged = [&] { return generation_ == generation && go && !go->destroyPending() && !destroyPending(); };
  const auto fire = [&](const AnimationEvent& e) {
    go->SendMessage(e.functionName, e.argument, SendMessageOptions::RequireReceiver);
    return unchanged();
  };
  const double length = c->length;
  if (c->wrapMode == WrapMode::Loop) {
    // Each turn finishes one pass. With length 1 and 2.5 elapsed, two turns fire all that is left
    // of two passes, and the 0.5 that remains is handled by the loop below.
    while (elapsed_ >= length) {
      while (nextEvent_ < c->events.size()) {
        if (!fire(c->events[nextEvent_++])) return;
      }
      elapsed_ -= length;
      nextEvent_ = 0;
    }
  }
  while (nextEvent_ < c->events.size() && elapsed_ >= c->events[nextEvent_].time) {
    if (!fire(c->events[nextEvent_++])) return;
  }
  // Reached only if no handler changed the playback, so this cannot end a clip that a handler has
  // just started.
  if (c->wrapMode == WrapMode::Once && elapsed_ >= length) playing_.reset();
}

void Animation::StepAll(float dt) {
  auto& list = Playing();
  // Clips started during this phase first advance in the next frame.
  const size_t n = list.size();
  // By index, since a handler's Play may append to the list and move its storage.
  for (size_t i = 0; i < n; ++i) {
    Animation* a = list[i].get();
    if (!a || !a->playing_ || a->destroyPending()) continue;
    if (!a->isActiveAndEnabled() || a->gameObject()->destroyPending()) continue;
    a->Advance(dt);
  }
  // Removal waits until the walk is over. Components that are merely inactive or disabled stay
  // listed and go on from where they were.
  std::erase_if(list, [](const Ref<Animation>& a) { return !a || !a->playing_ || a->destroyPending(); });
}

void Animation::DescribeState(std::string& out) const {
  if (playing_) out += " playing=" + playing_->name;
}

}  // namespace eng
