/*
 * Turns touches on a card into a swap of two own positions. Start reads the card's slot from its
 * object name and takes the column and row edges from the own frames. A press lifts the card,
 * drags shift it, and the release finds the slot under it, puts the card back home, then swaps the
 * formation and tells the card manager. OnChangeSlot renews the home that the next release returns
 * to.
 */
#include "battle/field/DraggableCard.h"

#include <charconv>
#include <string>

#include "battle/FormationDrop.h"
#include "battle/field/BattleCard.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/BattleSlot.h"
#include "battle/field/CardBattle.h"
#include "battle/replay/BattlePlayer.h"
#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "ngui/TouchMessages.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using Games::LogicObject::BattleCard;

void DraggableCard::Messages(eng::MessageTable<DraggableCard>& t) {
  t.On(touch::kOnPress, &DraggableCard::OnPress);
  t.On(touch::kOnDrag, &DraggableCard::OnDrag);
}

void DraggableCard::Start() {
  battleObject = eng::GameObject::Find(BattlePlayer::BattlePlayerObjectName);
  startPosition = transform()->localPosition();
  const std::string& name = gameObject()->name();
  const auto prefix = BattleCard::CardObjectNamePrefix;
  // What follows the prefix has to be a number to its last character, or slotIndex stays -1 and
  // MayMove refuses the card: "4" gives slot 4, "4b" gives none.
  if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
    int32_t index = -1;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    if (auto [end, ec] = std::from_chars(first, last, index); ec == std::errc() && end == last) slotIndex = index;
    startX = startPosition.x;
    startY = startPosition.y;
  }
  const auto& slots = BattleCardManager::GetMe()->selfSlots;
  // A missing slot or frame counts as the origin, so its column would span -80 to 80; a frame at x
  // 160 gives 80 to 240.
  auto frame = [&](size_t i) {
    return slots[i] && slots[i]->frameSprite ? slots[i]->frameSprite->transform()->localPosition() : eng::Vector3{};
  };
  for (size_t c = 0; c < 3; ++c) {
    xBounds[2 * c] = frame(c).x - kHalfColumn;
    xBounds[2 * c + 1] = frame(c).x + kHalfColumn;
  }
  yBounds = {frame(0).y + kHalfRow, frame(0).y - kHalfRow, frame(3).y + kHalfRow, frame(3).y - kHalfRow};
}

bool DraggableCard::MayMove() const {
  return CardBattle::PlayerMayAct(battleObject) && slotIndex >= 0 && slotIndex < BattleCardManager::kSlotsPerSide;
}

void DraggableCard::OnPress(bool pressed) {
  if (pressed) {
    isDragged = false;
    if (!MayMove()) return;
    eng::Debug::Log("card at " + std::to_string(slotIndex) + " picked up");
    dragScale = kDragScale;
    auto p = transform()->localPosition();
    p.z -= kLift;  // drawn over the others while dragged
    transform()->SetLocalPosition(p);
    return;
  }
  if (MayMove()) Drop();
}

void DraggableCard::OnDrag(eng::Vector2 delta) {
  if (!CardBattle::PlayerMayAct(battleObject)) return;
  if (auto widget = GetComponent<CardBattle>(); widget && widget->isReviving) return;
  if (slotIndex >= 0 && slotIndex < BattleCardManager::kSlotsPerSide) {
    eng::Debug::Log("card at " + std::to_string(slotIndex) + " dragged by " + std::to_string(delta.x) + ", " +
                    std::to_string(delta.y));
    // Scales screen pixels to local units by screen height: at 512 pixels high the factor is 2, so
    // a 10 pixel drag moves the card 20 units.
    const float k = dragScale / static_cast<float>(eng::Screen::height());
    auto p = transform()->localPosition();
    p.x += delta.x * k;
    p.y += delta.y * k;
    transform()->SetLocalPosition(p);
  }
  // Also set for a card without a valid slot, which itself stays put.
  isDragged = true;
}

void DraggableCard::Drop() {
  auto p = transform()->localPosition();
  p.z = startPosition.z;
  transform()->SetLocalPosition(p);
  targetIndex = FormationDrop::Target(xBounds, yBounds, p.x, p.y);
  eng::Debug::Log("card at " + std::to_string(slotIndex) + " dropped on " + std::to_string(targetIndex));
  // The target is already known, so the card can go home first; a drop outside the slots or on its
  // own slot then needs no further work.
  transform()->SetLocalPosition({startX, startY, startPosition.z});
  const int32_t from = slotIndex;
  const int32_t to = targetIndex;
  if (to == -1 || to == from) return;
  FormationDrop::Swap(*Obj_MyselfPlayer::GetMe(), from, to);
  BattleCardManager::GetMe()->OnCardPosChanged(from, to);
}

// Takes the current position as the new home, but keeps the z read in Start.
void DraggableCard::OnChangeSlot(int32_t index) {
  slotIndex = index;
  startX = transform()->localPosition().x;
  startY = transform()->localPosition().y;
}
