#pragma once
#include <string>
#include <vector>

#include "tk2d/tk2dSpriteAnimationFrame.h"

// A named sequence of frames played at fps frames per second of scaled game time; Once
// ends after its last frame, Loop starts over and never ends.
struct tk2dSpriteAnimationClip {
  enum class WrapMode { Loop, Once };

  std::string name;
  std::vector<tk2dSpriteAnimationFrame> frames;
  float fps = 30.0f;
  WrapMode wrapMode = WrapMode::Once;
};
