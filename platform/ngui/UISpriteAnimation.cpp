/*
 * Collects the atlas sprite names that start with a prefix and steps an index through them by
 * accumulated real time, showing the result on the object's UISprite. The list is a snapshot:
 * Start, Reset and a new prefix rebuild it, but a change of atlas alone does not.
 */
#include "ngui/UISpriteAnimation.h"

#include <algorithm>
#include <cstdio>

#include "engine/Time.h"
#include "ngui/UISprite.h"

void UISpriteAnimation::SetNamePrefix(std::string prefix) {
  prefix_ = std::move(prefix);
  RebuildSpriteList();
}

void UISpriteAnimation::Start() { RebuildSpriteList(); }

void UISpriteAnimation::Reset() {
  RebuildSpriteList();
  active_ = true;
  index_ = 0;
  delta_ = 0.0f;
  ShowFrame();
}

void UISpriteAnimation::Update() {
  if (!active_) return;
  // Nothing to show would otherwise keep a one-shot effect "playing" for ever.
  if (frames_.empty()) {
    active_ = false;
    return;
  }
  if (fps_ <= 0) return;
  const float rate = 1.0f / static_cast<float>(fps_);
  delta_ += eng::Time::unscaledDeltaTime();
  bool moved = false;
  // At 10 frames per second, 0.25 s steps two frames and carries 0.05 s over; only the last one
  // reached is shown.
  while (active_ && delta_ >= rate) {
    delta_ -= rate;
    if (++index_ >= frames_.size()) {
      index_ = 0;
      active_ = loop_;
    }
    // False once a one-shot runs past its end, so the index just wrapped to 0 is not shown.
    moved = active_;
  }
  if (moved) ShowFrame();
}

void UISpriteAnimation::RebuildSpriteList() {
  frames_.clear();
  auto sprite = GetComponent<UISprite>();
  if (!sprite || !sprite->atlas()) return;
  for (const auto& s : sprite->atlas()->spriteList())
    if (s.name.starts_with(prefix_)) frames_.push_back(s.name);
  // Names sort as text: "run10" comes before "run2", so numbers need leading zeros.
  std::sort(frames_.begin(), frames_.end());
  // The new list may be shorter than the old one, and ShowFrame indexes it unchecked.
  if (index_ >= frames_.size()) index_ = 0;
}

void UISpriteAnimation::ShowFrame() {
  auto sprite = GetComponent<UISprite>();
  if (!sprite || frames_.empty()) return;
  sprite->SetSpriteName(frames_[index_]);
  sprite->MakePixelPerfect();
}

void UISpriteAnimation::DescribeState(std::string& out) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, " prefix=\"%s\" fps=%d %s frame=%zu/%zu", prefix_.c_str(), fps_,
                active_ ? "playing" : "stopped", index_, frames_.size());
  out += buf;
}
