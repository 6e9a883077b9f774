#pragma once
#include <cstdint>

#include "engine/GameObject.h"
#include "ngui/UIDraggablePanel.h"
#include "ngui/UIScrollBar.h"
#include "player/UserCardItem.h"

// What the card screens' rows and windows share: filling a card row's common children (frames,
// name, numbers, stars, element, head), reading a row's card id back from its name and the list
// windows' scroll hint. A missing child or table row leaves that part of the row as it is.
namespace CardRow {

// Drag scale of a list while its scroll bar sits exactly at one end, and otherwise.
constexpr float kEndDragScale = 0.1f;
constexpr float kDragScale = 1.0f;

// Frames at the template's Star, name, level, hit points, attack, star icons up to the card's
// star, element and head picture.
void FillCard(const eng::Ref<eng::GameObject>& item, const Games::LogicObject::UserCardItem& card);
void FreashScroll(const eng::Ref<UIScrollBar>& scrollBar, const eng::Ref<UIDraggablePanel>& dragPanel);

}  // namespace CardRow
