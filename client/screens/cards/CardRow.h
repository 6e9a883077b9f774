#pragma once
#include <cstdint>

#include "engine/GameObject.h"
#include "player/UserCardItem.h"

// What the card screens' rows share: filling a card row's common children (frames, name,
// numbers, stars, element, head). A missing child or table row leaves that part of the row as
// it is.
namespace CardRow {

// Frames at the template's Star, name, level, hit points, attack, star icons up to the card's
// star, element and head picture.
void FillCard(const eng::Ref<eng::GameObject>& item, const Games::LogicObject::UserCardItem& card);

}  // namespace CardRow
