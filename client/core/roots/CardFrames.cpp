/*
 * Sets the two frame sprites of a card item from the star in its Card table row: the star indexes
 * two parallel lists of sprite names, and each name goes to a sprite searched for by child name
 * below the item. A frame that is not found is skipped without a log line.
 */
#include "core/roots/CardFrames.h"

#include <string>

#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UISprite.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"

namespace {

using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

// The first part of that name below the item, at any depth.
eng::Ref<UISprite> FrameOf(const eng::Ref<eng::GameObject>& item, std::string_view name) {
  const auto transform = item->transform();
  for (int i = 0; i < transform->childCount(); ++i) {
    const auto child = transform->GetChild(i)->gameObject();
    if (child->name() == name) return child->GetComponent<UISprite>();
    if (auto inside = FrameOf(child, name)) return inside;
  }
  return {};
}

}  // namespace

void CardFrames::Show(const eng::Ref<eng::GameObject>& item, int32_t templateId) {
  if (!item) return;
  const auto* cardRow = TableManager::GetCardByID(templateId);
  // A missing row becomes -1, which fails the range test below and shows in the log line.
  const int32_t star = cardRow ? cardRow->get_Star() : -1;
  const bool known = star >= 0 && star < static_cast<int32_t>(UserCardItem::iconFrameNames.size());
  if (!known)
    eng::Debug::LogError("Card frames of " + item->name() + ": card template " + std::to_string(templateId) +
                         " has no frame for star " + std::to_string(star) + " (check the Card table)");
  // Index 0 is a mere filler for an unknown star, when neither list is read. The range test uses
  // the first list only, so the second must be at least as long.
  const auto at = static_cast<size_t>(known ? star : 0);
  if (auto frame = FrameOf(item, kFrameChild)) frame->SetSpriteName(known ? UserCardItem::iconFrameNames[at] : "");
  if (auto frame = FrameOf(item, kFrame2Child)) frame->SetSpriteName(known ? UserCardItem::iconFrameNames2[at] : "");
}
