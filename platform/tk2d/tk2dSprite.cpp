/*
 * Adds the component first and sets its sprite second, so a refused id still returns a component,
 * showing nothing.
 */
#include "tk2d/tk2dSprite.h"

#include "engine/GameObject.h"

eng::Ref<tk2dSprite> tk2dSprite::AddComponent(eng::Ref<eng::GameObject> go,
                                              std::shared_ptr<const tk2dSpriteCollectionData> collection,
                                              int spriteId) {
  auto sprite = go->AddComponent<tk2dSprite>();
  sprite->SetSprite(std::move(collection), spriteId);
  return sprite;
}
