/*
 * Stores the card handed to a list row's component.
 */
#include "screens/cards/ListItem.h"

#include <utility>

void ListItem::SetUserCardItem(std::shared_ptr<Games::LogicObject::UserCardItem> userCard) {
  card = std::move(userCard);
}
