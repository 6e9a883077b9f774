/*
 * Dresses an item that stands for another player, in two independent steps. ShowCard reads the
 * leader card's rows and writes the card parts, and ShowOnline writes the label and, when needed,
 * the background look. Neither keeps state, so an item can be passed in again for another player.
 */
#include "core/roots/FriendItemLook.h"

#include "core/roots/AtlasManager.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"

namespace {

using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

}  // namespace

void FriendItemLook::ShowCard(const eng::Ref<eng::GameObject>& item, int32_t templateId) {
  if (!item) return;
  const auto* card = TableManager::GetCardByID(templateId);
  const auto* looks = card ? TableManager::GetAppearanceByID(card->get_Appearance()) : nullptr;
  // Without a Card row, star and element become -1, which fails both range checks and hides the
  // stars, so the missing row needs no branch of its own further down.
  const int32_t star = card ? card->get_Star() : -1;
  const int32_t element = card ? card->get_Element() : -1;
  const bool starKnown = star >= 0 && star < static_cast<int32_t>(UserCardItem::iconFrameNames.size());
  const bool elementKnown = element >= 0 && element < static_cast<int32_t>(UserCardItem::attributeIconNames.size());
  const auto at = [](int32_t i) { return static_cast<size_t>(i); };
  // A pooled item still shows the friend it showed before: every part is set, empty where the
  // tables give nothing.
  UiEdits::SetSprite(item, FrameChild, starKnown ? UserCardItem::iconFrameNames[at(star)] : std::string());
  UiEdits::SetSprite(item, Frame2Child, starKnown ? UserCardItem::iconFrameNames2[at(star)] : std::string());
  UiEdits::SetSprite(item, ElementChild, elementKnown ? UserCardItem::attributeIconNames[at(element)] : std::string());
  if (const auto head = UiEdits::ChildOf(item, HeadChild)) {
    if (auto sprite = head->GetComponent<UISprite>()) {
      // Emptied first, so that without an Appearance row the previous friend's head does not stay.
      sprite->SetSpriteName({});
      if (looks) AtlasManager::get_Instance()->setHeadName(sprite, looks->get_HeadIcon());
    }
    head->transform()->SetLocalScale({kHeadScale, kHeadScale, 1.0f});
  }
  const auto stars = UiEdits::ChildOf(item, StarsChild);
  // A star of 3 shows Star1 to Star3 and hides Star4 to Star7; -1 hides all seven.
  for (int i = 1; i <= kStarCount; ++i)
    UiEdits::SetShown(stars, std::string(StarPrefix) + std::to_string(i), star >= i);
  // An element outside its table is not part of this test: its icon is left empty without an
  // error.
  if (looks && starKnown) return;
  eng::Debug::LogError("Friend item " + item->name() + ": the leader card " + std::to_string(templateId) +
                       " has no Card or Appearance row, or its Star is out of range; its picture stays empty "
                       "(check the card tables)");
}

void FriendItemLook::ShowOnline(const eng::Ref<eng::GameObject>& item, int32_t hours, std::string_view prefix,
                                bool restyle) {
  if (!item) return;
  // Zero is a known time and reads as "0 h ago"; only a negative count means idle.
  const bool idle = hours < 0;
  // A known time without restyle changes the label alone and leaves sprites and shade as they are.
  if (idle || restyle) {
    const std::string normal(idle ? kIdleSprite : kActiveSprite);
    if (auto button = item->GetComponent<UIImageButton>()) {
      button->normalSprite = normal;
      // An idle item uses the idle sprite in all three states, so it looks the same when hovered
      // or pressed. An active one has its own hover sprite and borrows the idle one for pressed.
      button->hoverSprite = std::string(idle ? kIdleSprite : kHoverSprite);
      button->pressedSprite = std::string(kIdleSprite);
    }
    UiEdits::SetSprite(item, BackgroundChild, normal);
    const auto shade = UiEdits::ChildOf(item, ShadeChild);
    if (auto sprite = shade ? shade->GetComponent<UISprite>() : eng::Ref<UISprite>())
      sprite->SetAlpha(idle ? kIdleShade : 1.0f);
  }
  // With the prefix "Seen " and 5 hours the label reads "Seen 5 h ago"; the idle text stands
  // alone, without the prefix.
  UiEdits::SetText(
      item, OnlineChild,
      idle ? std::string(kIdleText) : std::string(prefix) + std::to_string(hours) + std::string(kHoursSuffix));
}
