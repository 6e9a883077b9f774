/*
 * Books a pickup when its finish message arrives: the card or item handler adds one to the top
 * bar, reports the drop to BattleTrace and has its own object removed after kRemoveDelay. Start
 * must have found the bar's object for the count to show.
 */
#include "battle/replay/DropBox.h"

#include <string>

#include "battle/replay/BattleTopUI.h"
#include "battle/replay/BattleTrace.h"
#include "engine/Debug.h"

namespace {

eng::Ref<eng::GameObject> FindTopUI() {
  auto go = eng::GameObject::Find(BattleTopUI::TopUIObjectName);
  if (!go) eng::Debug::LogError("pickup: no " + std::string(BattleTopUI::TopUIObjectName) + " in the scene");
  return go;
}

}  // namespace

void DropBox::Messages(eng::MessageTable<DropBox>& t) {
  t.On(std::string(OnDropCardAnimFinishMessage), &DropBox::OnDropCardAnimFinish);
  t.On(std::string(OnDropItemAnimFinishMessage), &DropBox::OnDropItemAnimFinish);
}

void DropBox::Start() { topUI = FindTopUI(); }

void DropBox::OnDropCardAnimFinish() {
  // Without a bar only the count is skipped; the report and the removal still happen.
  if (auto bar = topUI ? topUI->GetComponent<BattleTopUI>() : nullptr) bar->AddCard(1);
  BattleTrace::Drop(kCardDropType);
  eng::Object::Destroy(gameObject(), kRemoveDelay);
}

void DropBox::OnDropItemAnimFinish() {
  if (auto bar = topUI ? topUI->GetComponent<BattleTopUI>() : nullptr) bar->AddItem(1);
  BattleTrace::Drop(kItemDropType);
  eng::Object::Destroy(gameObject(), kRemoveDelay);
}
