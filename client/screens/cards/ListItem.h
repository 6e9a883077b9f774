#pragma once
#include <memory>

#include "engine/Script.h"
#include "player/UserCardItem.h"

// A list row's component that holds the card the row stands for. The owned-card list does not
// read it.
class ListItem : public eng::Script<ListItem> {
 public:
  std::shared_ptr<Games::LogicObject::UserCardItem> card;

  void SetUserCardItem(std::shared_ptr<Games::LogicObject::UserCardItem> userCard);
};
