#pragma once
#include "engine/Script.h"

namespace Games::LogicObject {
class BattleCard;
}

// The card widget of the card prefab: shows and hides the card for its actor.
class CardBattle : public eng::Script<CardBattle> {
 public:
  Games::LogicObject::BattleCard* Owner = nullptr;

  void Show();
  void OnDead();
  void OnMoveForawrd();
  void OnWaitingCmd();
};
