/*
 * Searches the list in order, skipping null entries before reading a name.
 */
#include "core/CardAtlas.h"

#include "ngui/UIAtlas.h"

std::shared_ptr<UIAtlas> CardAtlas::GetAtlasByName(const std::string& name) const {
  for (const auto& atlas : atlases)
    if (atlas && atlas->name() == name) return atlas;
  return nullptr;
}
