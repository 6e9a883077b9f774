#pragma once
#include <memory>

#include "tk2d/tk2dSpriteCollectionData.h"

// One frame of a sprite clip: the sprite it shows and whether entering it raises the
// sprite's frame event.
struct tk2dSpriteAnimationFrame {
  std::shared_ptr<const tk2dSpriteCollectionData> spriteCollection;
  int spriteId = 0;
  bool triggerEvent = false;
};
