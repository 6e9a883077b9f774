/*
 * Credits a coin pickup to the top bar found in Start; when no bar is there, the amount is skipped
 * but the drop is still traced and the pickup still removed.
 */
#include "battle/replay/DropMoney.h"

#include <string>

#include "battle/replay/BattleTopUI.h"
#include "battle/replay/BattleTrace.h"
#include "engine/Debug.h"

void DropMoney::Messages(eng::MessageTable<DropMoney>& t) {
  t.On(std::string(OnDropMoneyAnimFinishMessage), &DropMoney::OnDropMoneyAnimFinish);
}

void DropMoney::Start() {
  topUI = eng::GameObject::Find(BattleTopUI::TopUIObjectName);
  if (!topUI) eng::Debug::LogError("pickup: no " + std::string(BattleTopUI::TopUIObjectName) + " in the scene");
}

void DropMoney::OnDropMoneyAnimFinish() {
  if (auto bar = topUI ? topUI->GetComponent<BattleTopUI>() : nullptr) bar->AddMoney(money_);
  BattleTrace::Drop(kDropType);
  eng::Object::Destroy(gameObject(), kRemoveDelay);
}
