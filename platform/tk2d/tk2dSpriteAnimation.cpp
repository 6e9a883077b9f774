/*
 * Accepts clips into a library and finds them by name or id. AddClip checks a clip before
 * appending it, and clips are never removed or reordered, so an id once found keeps naming the
 * same clip.
 */
#include "tk2d/tk2dSpriteAnimation.h"

#include <cmath>

#include "engine/Debug.h"

bool tk2dSpriteAnimation::AddClip(tk2dSpriteAnimationClip clip) {
  std::string why;
  if (clip.name.empty()) {
    why = "it has no name";
  } else if (clip.frames.empty()) {
    why = "it has no frames";
  } else if (!(clip.fps > 0.0f) || !std::isfinite(clip.fps)) {
    why = "its fps is not above 0";
  } else if (GetClipIdByName(clip.name) >= 0) {
    why = "the library has a clip of that name";
  } else {
    for (const auto& f : clip.frames)
      if (!f.spriteCollection || !f.spriteCollection->IsValidSpriteId(f.spriteId)) why = "a frame names no sprite";
  }
  if (!why.empty()) {
    eng::Debug::LogError("sprite clip '" + clip.name + "' refused in '" + name() + "': " + why);
    return false;
  }
  clips_.push_back(std::make_shared<const tk2dSpriteAnimationClip>(std::move(clip)));
  return true;
}

int tk2dSpriteAnimation::GetClipIdByName(std::string_view clipName) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i]->name == clipName) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<const tk2dSpriteAnimationClip> tk2dSpriteAnimation::GetClipById(int id) const {
  if (id < 0 || id >= clipCount()) return nullptr;
  return clips_[static_cast<size_t>(id)];
}
