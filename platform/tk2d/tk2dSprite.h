#pragma once
#include <memory>

#include "engine/Ref.h"
#include "tk2d/tk2dBaseSprite.h"

namespace eng {
class GameObject;
}

// A still sprite of a collection.
class tk2dSprite : public tk2dBaseSprite {
 public:
  // Adds a sprite to the object showing that sprite of the collection (an invalid id is
  // logged and shows nothing).
  static eng::Ref<tk2dSprite> AddComponent(eng::Ref<eng::GameObject> go,
                                           std::shared_ptr<const tk2dSpriteCollectionData> collection, int spriteId);
};
