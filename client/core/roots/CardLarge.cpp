/*
 * Shows a card template as a body picture, a star frame and an element icon. Lookups and range
 * checks come before the first widget is touched, so a failure leaves the previous card on view
 * whole, although templateId already holds the new id.
 */
#include "core/roots/CardLarge.h"

#include "core/roots/AtlasManager.h"
#include "engine/Debug.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"

using eng::Debug;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

namespace {

// The resize follows the name change so that it works from the new sprite, not the old one.
void ShowSprite(const eng::Ref<UISprite>& sprite, const std::string& name) {
  if (!sprite) return;
  sprite->SetSpriteName(name);
  sprite->MakePixelPerfect();
}

}  // namespace

void CardLarge::SetCardTemplateID(int id) {
  templateId = id;
  const std::string which = "CardLarge: Card row " + std::to_string(id);
  const auto* card = TableManager::GetCardByID(id);
  if (!card) {
    Debug::LogError("CardLarge: no Card row " + std::to_string(id));
    return;
  }
  if (!TableManager::GetAppearanceByID(card->get_Appearance())) {
    Debug::LogError(which + " names no Appearance row " + std::to_string(card->get_Appearance()));
    return;
  }
  const int star = card->get_Star();
  const int element = card->get_Element();
  // Star and element index separate tables, so each is checked against its own size; a negative
  // value would become a huge index in the casts below.
  if (star < 0 || star >= static_cast<int>(UserCardItem::cardLargeFrameNames.size()) || element < 0 ||
      element >= static_cast<int>(UserCardItem::attributeIconNames.size())) {
    Debug::LogError(which + " has a star or element outside the sprite tables: " + std::to_string(star) + ", " +
                    std::to_string(element));
    return;
  }
  AtlasManager::get_Instance()->setBodyByTempletID(bodyTexture, id);
  ShowSprite(frameSprite, UserCardItem::cardLargeFrameNames[static_cast<size_t>(star)]);
  ShowSprite(elementSprite, UserCardItem::attributeIconNames[static_cast<size_t>(element)]);
}
