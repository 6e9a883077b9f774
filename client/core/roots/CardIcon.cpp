/*
 * Puts the head picture and star decorations of a card template on a small icon. Both public
 * overloads go through setCard, which follows the template to its Card row and from there to its
 * Appearance row. A failed lookup logs an error and returns before a sprite name is changed.
 */
#include "core/roots/CardIcon.h"

#include "core/roots/AtlasManager.h"
#include "engine/Debug.h"
#include "ngui/UISprite.h"
#include "player/UserCardItem.h"
#include "tables/TableManager.h"

using eng::Debug;
using Games::LogicObject::UserCardItem;
using QvGame::Table::TableManager;

void CardIcon::SetCardTemplateID(int templateId) { setCard(templateId); }

void CardIcon::SetCardTemplateID(int templateId, Color color) {
  setCard(templateId);
  if (headSprite) headSprite->SetColor(color);
}

void CardIcon::setCard(int templateId) {
  const auto* card = TableManager::GetCardByID(templateId);
  if (!card) {
    Debug::LogError("CardIcon: no Card row " + std::to_string(templateId));
    return;
  }
  const auto* appearance = TableManager::GetAppearanceByID(card->get_Appearance());
  if (!appearance) {
    Debug::LogError("CardIcon: Card row " + std::to_string(templateId) + " names no Appearance row " +
                    std::to_string(card->get_Appearance()));
    return;
  }
  const int star = card->get_Star();
  const bool starKnown = star >= 0 && star < static_cast<int>(UserCardItem::iconFrameNames.size());
  // An icon without starSpriteB skips the star check, since it returns before the star tables are
  // read. Otherwise the check keeps the index below inside the table and rules out a negative star
  // before the cast to size_t.
  if (starSpriteB && !starKnown) {
    Debug::LogError("CardIcon: Card row " + std::to_string(templateId) +
                    " has a star outside the sprite tables: " + std::to_string(star));
    return;
  }
  AtlasManager::get_Instance()->setHeadName(headSprite, appearance->get_HeadIcon());
  if (!starSpriteB) return;
  const auto index = static_cast<size_t>(star);
  if (starSpriteA) starSpriteA->SetSpriteName(UserCardItem::iconFrameNames[index]);
  starSpriteB->SetSpriteName(UserCardItem::iconFrameNames2[index]);
}
