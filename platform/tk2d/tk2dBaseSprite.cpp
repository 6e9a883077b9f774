/*
 * Keeps which sprite an object shows as a pair of collection and id, changed together or not at
 * all.
 */
#include "tk2d/tk2dBaseSprite.h"

#include "engine/Debug.h"

bool tk2dBaseSprite::SetSprite(std::shared_ptr<const tk2dSpriteCollectionData> collection, int id) {
  if (!collection || !collection->IsValidSpriteId(id)) {
    eng::Debug::LogError(
        "sprite " + std::to_string(id) + " is not in " +
        (collection ? "collection '" + collection->name() + "'" : std::string("a missing collection")) + " (on '" +
        name() + "')");
    return false;
  }
  // Reached only past the check, so a failed call leaves the old pair whole, or null and -1 before
  // the first success.
  collection_ = std::move(collection);
  spriteId_ = id;
  return true;
}

std::string tk2dBaseSprite::CurrentSpriteName() const {
  return collection_ ? collection_->SpriteName(spriteId_) : std::string();
}

void tk2dBaseSprite::DescribeState(std::string& out) const {
  if (collection_) out += " sprite=" + collection_->name() + "/" + CurrentSpriteName();
}
