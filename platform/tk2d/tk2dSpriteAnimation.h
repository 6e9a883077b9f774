#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "tk2d/tk2dSpriteAnimationClip.h"

// A library of sprite clips, loaded from the resources like any data asset; a clip's id is
// its index.
class tk2dSpriteAnimation : public eng::Asset {
 public:
  explicit tk2dSpriteAnimation(std::string name) : eng::Asset(std::move(name)) {}

  // Refuses (error log, false) a clip without a name or frames, with an fps of 0 or less,
  // a frame without a collection or with a sprite id outside it, or a name already taken.
  bool AddClip(tk2dSpriteAnimationClip clip);
  // -1 when the library has no clip of that name.
  int GetClipIdByName(std::string_view clipName) const;
  // Null for an id outside the library.
  std::shared_ptr<const tk2dSpriteAnimationClip> GetClipById(int id) const;
  int clipCount() const { return static_cast<int>(clips_.size()); }

 private:
  std::vector<std::shared_ptr<const tk2dSpriteAnimationClip>> clips_;
};
