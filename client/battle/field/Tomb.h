#pragma once
#include "engine/Ref.h"
#include "engine/Script.h"

namespace Games::LogicObject {
class BattleCard;
}

// A grave marker that can bring its card back. The game's revive path is the card widget's;
// this one answers only when a prefab or a caller gives it an owner.
class Tomb : public eng::Script<Tomb> {
 public:
  void SetOwner(Games::LogicObject::BattleCard* card) { owner_ = card; }
  // Revives the stored card; nothing without one.
  void OnRevive();

 private:
  Games::LogicObject::BattleCard* owner_ = nullptr;
};
