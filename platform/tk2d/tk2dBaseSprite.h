#pragma once
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Vector3.h"
#include "tk2d/tk2dSpriteCollectionData.h"

// A sprite of a collection shown on its object; it keeps which sprite it shows and its
// scale (a negative component mirrors it). Nothing is drawn.
class tk2dBaseSprite : public eng::Behaviour {
 public:
  eng::Vector3 scale = eng::Vector3::one();

  // Shows the sprite with that id; an id outside the collection (or no collection) is
  // refused with an error line and the shown sprite stays.
  bool SetSprite(std::shared_ptr<const tk2dSpriteCollectionData> collection, int spriteId);
  const std::shared_ptr<const tk2dSpriteCollectionData>& Collection() const { return collection_; }
  int spriteId() const { return spriteId_; }
  // Empty while no sprite is shown.
  std::string CurrentSpriteName() const;
  // Mirrors the sprite top to bottom.
  void FlipY() { scale.y = -scale.y; }

  void DescribeState(std::string& out) const override;

 private:
  std::shared_ptr<const tk2dSpriteCollectionData> collection_;
  int spriteId_ = -1;
};
