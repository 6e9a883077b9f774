/*
 * Passes a revive request on to the owner card, if set.
 */
#include "battle/field/Tomb.h"

#include "battle/field/BattleCard.h"

void Tomb::OnRevive() {
  if (owner_) owner_->OnRevive();
}
