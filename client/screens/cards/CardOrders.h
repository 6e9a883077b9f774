#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "player/UserCardItem.h"

// The card lists' orders, free of the engine. Every sort is stable, so cards that compare equal
// keep their bag order and a list repeats from one build to the next. A team is the five slots of
// Obj_MyselfPlayer::teamCards (slot 0 the leader, -1 an empty slot).
namespace CardOrders {

using Card = Games::LogicObject::UserCardItem;
using CardPtr = std::shared_ptr<Card>;
using Team = std::array<int64_t, 5>;

// Owned list: higher star first, then higher level, then lower template id; negative when a
// goes first, 0 when equal.
int32_t OwnedCompare(const Card& a, const Card& b);
// The first card of each team slot in slot order (a slot matching no card adds nothing), then
// every card outside the team in OwnedCompare order. The bag itself is not reordered.
std::vector<CardPtr> OwnedList(const std::vector<CardPtr>& bag, const Team& team);

// Sale order: lower star, then lower template id, then lower level, then lower id first.
int32_t SellCompare(const Card& a, const Card& b);
// The cards that may be sold (outside the team and not protected), in SellCompare order.
std::vector<CardPtr> SaleList(const std::vector<CardPtr>& bag, const Team& team);

}  // namespace CardOrders
