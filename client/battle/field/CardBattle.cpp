#include "battle/field/CardBattle.h"

#include "battle/field/BattleCard.h"
#include "engine/GameObject.h"

void CardBattle::Show() { gameObject()->SetActive(true); }

void CardBattle::OnDead() { gameObject()->SetActive(false); }

void CardBattle::OnMoveForawrd() {}

// A dead own card shows again between fights, where it can be revived.
void CardBattle::OnWaitingCmd() {
  if (Owner && Owner->state == 1) gameObject()->SetActive(true);
}
