/*
 * Plays sprite clips by a clock kept in each sprite. Starting a clip puts the sprite on one shared
 * list; StepAll, registered with eng::AnimationSteppers, walks that list and passes the time step
 * to Advance. Advance turns the clock into a frame number, enters the frames reached and calls the
 * delegates, whose handlers may call Play or Stop in the middle of the step.
 */
#include "tk2d/tk2dAnimatedSprite.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/AnimationSteppers.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace {

std::vector<eng::Ref<tk2dAnimatedSprite>>& PlayingSprites() {
  // Allocated once and never deleted, so no destructor runs on the list at program exit.
  static auto* playing = new std::vector<eng::Ref<tk2dAnimatedSprite>>();
  return *playing;
}

}  // namespace

eng::Ref<tk2dAnimatedSprite> tk2dAnimatedSprite::AddComponent(eng::Ref<eng::GameObject> go,
                                                              std::shared_ptr<const tk2dSpriteAnimation> library,
                                                              int clipId) {
  auto sprite = go->AddComponent<tk2dAnimatedSprite>();
  sprite->library_ = std::move(library);
  sprite->clipId = clipId;
  if (sprite->library_) {
    if (auto clip = sprite->library_->GetClipById(clipId)) {
      const auto& first = clip->frames.front();
      sprite->SetSprite(first.spriteCollection, first.spriteId);
    }
  }
  return sprite;
}

void tk2dAnimatedSprite::Play(std::string_view clipName) {
  const int id = library_ ? library_->GetClipIdByName(clipName) : -1;
  if (id < 0) {
    eng::Debug::LogError("sprite clip '" + std::string(clipName) + "' is not in " +
                         (library_ ? "library '" + library_->name() + "'" : std::string("a missing library")) +
                         " (on '" + name() + "')");
    return;
  }
  PlayId(id);
}

void tk2dAnimatedSprite::Play() {
  if (!library_ || !library_->GetClipById(clipId)) {
    eng::Debug::LogError("sprite clip " + std::to_string(clipId) + " is not in " +
                         (library_ ? "library '" + library_->name() + "'" : std::string("a missing library")) +
                         " (on '" + name() + "')");
    return;
  }
  PlayId(clipId);
}

// Both Play methods have checked that the library holds the id; the library and the clip are used
// here without another test.
void tk2dAnimatedSprite::PlayId(int id) {
  if (!eng::AnimationSteppers::IsRegistered(eng::AnimationSteppers::Slot::SpriteAnimation))
    eng::AnimationSteppers::Register(eng::AnimationSteppers::Slot::SpriteAnimation, &tk2dAnimatedSprite::StepAll);
  current_ = playing_ = library_->GetClipById(id);
  playingId_ = id;
  clock_ = 0.0;
  // Frame 0 is shown below but still counts as not entered, so its event fires in the first step
  // and not inside Play.
  nextFrame_ = 0;
  ++generation_;
  // A clip needs at least one frame: front() here and the modulo in Advance rely on it.
  const auto& first = playing_->frames.front();
  SetSprite(first.spriteCollection, first.spriteId);
  auto& list = PlayingSprites();
  // A replayed sprite may still be listed; a second entry would advance it twice in a step.
  if (std::find(list.begin(), list.end(), eng::Ref<tk2dAnimatedSprite>(this)) == list.end()) list.emplace_back(this);
}

void tk2dAnimatedSprite::Stop() {
  // The sprite stays on the list until StepAll drops it, so a handler's Stop removes nothing from
  // under that loop.
  playing_.reset();
  ++generation_;
}

void tk2dAnimatedSprite::Advance(float dt) {
  // Held for the step: a handler may replace the library or play another clip.
  const std::shared_ptr<const tk2dSpriteAnimationClip> clip = playing_;
  const uint64_t generation = generation_;
  const int id = playingId_;
  const eng::Ref<tk2dAnimatedSprite> self(this);
  const eng::Ref<eng::GameObject> go = gameObject();
  // Play and Stop both raise the generation, so even a replay of the same clip is noticed, which
  // comparing clips would miss.
  const auto unchanged = [&] {
    return self && generation_ == generation && !destroyPending() && !go->destroyPending();
  };
  clock_ += static_cast<double>(dt);
  const auto frames = static_cast<int64_t>(clip->frames.size());
  // At 10 fps a clock of 0.35 s reaches frame 3. A Once clip of 3 frames is capped at its last
  // index, 2, and completes below because 3 frames have been reached.
  const auto reached = static_cast<int64_t>(std::floor(clock_ * static_cast<double>(clip->fps)));
  const bool once = clip->wrapMode == tk2dSpriteAnimationClip::WrapMode::Once;
  const int64_t last = once ? std::min(reached, frames - 1) : reached;
  while (nextFrame_ <= last) {
    // For a looping clip nextFrame_ keeps counting across passes: with 4 frames, 5 means index 1
    // of the second pass.
    const int index = static_cast<int>(nextFrame_ % frames);
    ++nextFrame_;
    const tk2dSpriteAnimationFrame& frame = clip->frames[static_cast<size_t>(index)];
    SetSprite(frame.spriteCollection, frame.spriteId);
    if (frame.triggerEvent) {
      animationEventDelegate.Invoke(self, clip.get(), &frame, index);
      if (!unchanged()) return;
    }
  }
  if (once && reached >= frames) {
    // Cleared before the call, so the handler sees the sprite stopped and a Play made there is not
    // undone.
    playing_.reset();
    animationCompleteDelegate.Invoke(self, id);
  }
}

void tk2dAnimatedSprite::StepAll(float dt) {
  auto& list = PlayingSprites();
  // Sprites that start playing during this phase first advance in the next frame.
  const size_t n = list.size();
  // Goes by index because a Play in a handler may append to the list and move its storage, which
  // would invalidate iterators.
  for (size_t i = 0; i < n; ++i) {
    tk2dAnimatedSprite* s = list[i].get();
    if (!s || !s->playing_ || s->destroyPending()) continue;
    if (!s->isActiveAndEnabled() || s->gameObject()->destroyPending()) continue;
    s->Advance(dt);
  }
  // Inactive or disabled sprites stay listed with their clock untouched, so they resume where they
  // paused.
  std::erase_if(list, [](const eng::Ref<tk2dAnimatedSprite>& s) { return !s || !s->playing_ || s->destroyPending(); });
}

void tk2dAnimatedSprite::DescribeState(std::string& out) const {
  tk2dBaseSprite::DescribeState(out);
  if (playing_) out += " playing=" + playing_->name;
}
