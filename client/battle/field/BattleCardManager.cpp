/*
 * Ties the two sides' cards to the scene's slots. Create wraps each troop member in a card, links
 * card and slot, and stores the card in its side's list, which the side-wide calls and the lookups
 * then walk. The slot arrays are read but not filled here, so they must be set before cards are
 * created. The lists share ownership of the cards while a slot holds a raw pointer, so a card has
 * to stay in its list as long as its slot refers to it. OnDestroy ends the cycle by dropping
 * cards, slots and prefabs.
 */
#include "battle/field/BattleCardManager.h"

#include <algorithm>
#include <string>

#include "battle/field/BattleSlot.h"
#include "battle/field/BuffManager.h"
#include "battle/skills/SkillManager.h"
#include "engine/Debug.h"
#include "player/Obj_MyselfPlayer.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

BattleCardManager* BattleCardManager::GetMe() {
  static BattleCardManager manager;
  return &manager;
}

void BattleCardManager::Create(const Members& members, bool own) {
  for (const auto& member : members) {
    if (!member) continue;
    // Enemy places are numbered after the own six: place 8 becomes entry 8 - 6 = 2 of otherSlots.
    // An enemy member with place 3 becomes -3 and is refused below.
    const int32_t entry = own ? member->placeIdx : member->placeIdx - kSlotsPerSide;
    // The range tests must stay in front of the array access, as the subscript itself does not
    // check the entry.
    if (entry < 0 || entry >= kSlotsPerSide || !(own ? selfSlots : otherSlots)[static_cast<size_t>(entry)]) {
      eng::Debug::LogError("no battle slot for a card at " + std::to_string(member->placeIdx));
      continue;
    }
    auto slot = (own ? selfSlots : otherSlots)[static_cast<size_t>(entry)];
    auto card = std::make_shared<BattleCard>(member, slot);
    // CardBattle reads this value when the card has died: 0 leads to a tomb, anything else to the
    // drop.
    card->camp = own ? 0 : 1;
    // The slot stores a bare pointer; the list entry added next is what keeps the card alive after
    // this loop turn.
    slot->SetCard(card.get());
    (own ? selfCards : otherCards).push_back(card);
    if (!own) card->Show();
  }
}

void BattleCardManager::CreateSelfCards(const Members& members) { Create(members, true); }
void BattleCardManager::CreateOtherCards(const Members& members) { Create(members, false); }

void BattleCardManager::DestroySelfCard() {
  // Destroy runs while the list still holds the cards, because clearing it may release the last
  // reference.
  for (auto& card : selfCards) card->Destroy();
  selfCards.clear();
}

void BattleCardManager::DestroyOtherCard() {
  for (auto& card : otherCards) card->Destroy();
  otherCards.clear();
}

void BattleCardManager::ResetSelfCard() {
  for (auto& card : selfCards) card->Reset();
}
void BattleCardManager::MoveForwardSelfCard() {
  for (auto& card : selfCards) card->OnMoveForward();
}
void BattleCardManager::StopMoveSelfCard() {
  for (auto& card : selfCards) card->ResetPosition();
}
void BattleCardManager::ShowSelfDeadCard() {
  for (auto& card : selfCards) card->OnWaitingCmd();
}

std::shared_ptr<BattleCardManager::BattleCard> BattleCardManager::FindCardByGUID(int64_t guid) const {
  for (const auto* side : {&selfCards, &otherCards})
    for (const auto& card : *side)
      if (card && card->cardGuid == guid) return card;
  return nullptr;
}

std::shared_ptr<BattleCardManager::BattleCard> BattleCardManager::FindCardBySlotIndex(int32_t index) const {
  // Compares each card's own index and does not subscript the slot arrays, so an index out of
  // range does no harm and ends in the warning.
  for (const auto* side : {&selfCards, &otherCards})
    for (const auto& card : *side)
      if (card && card->SlotIndex() == index) return card;
  eng::Debug::LogWarning("no card at battle position " + std::to_string(index));
  return nullptr;
}

void BattleCardManager::SetSelfHpBarVisible(bool visible) {
  // A request to show reaches own cards in state 0 and turns into a hide for the others, so a dead
  // card (state 1) gets false even when visible is true. The enemy setters pass the request on
  // unfiltered.
  for (auto& card : selfCards) card->SetHpBarVisible(visible && card->state == 0);
}
void BattleCardManager::SetOtherHpBarVisible(bool visible) {
  for (auto& card : otherCards) card->SetHpBarVisible(visible);
}
void BattleCardManager::SetSelfSlotBgVisible(bool visible) {
  for (auto& card : selfCards) card->SetSlotBgVisible(visible && card->state == 0);
}
void BattleCardManager::SetOtherSlotBgVisible(bool visible) {
  for (auto& card : otherCards) card->SetSlotBgVisible(visible);
}
void BattleCardManager::SetSelfSlotNameVisible(bool visible) {
  for (auto& card : selfCards) card->SetSlotNameVisible(visible && card->state == 0);
}
void BattleCardManager::SetOtherSlotNameVisible(bool visible) {
  for (auto& card : otherCards) card->SetSlotNameVisible(visible);
}

void BattleCardManager::SetSlotFrameVisible(BattleCamp camp, bool visible) {
  // Walks the slots and not the cards, so the frames of empty positions change too.
  for (auto& slot : camp == BattleCamp::Self ? selfSlots : otherSlots)
    if (slot) slot->SetSlotFrameVisible(visible);
}

void BattleCardManager::UpdateCardState() {
  auto& dead = Obj_MyselfPlayer::GetMe()->slotDeadState;
  for (auto& card : selfCards) {
    const int32_t index = card->SlotIndex();
    // A card in another state writes 0, which clears the mark after a revival. A position without
    // a card keeps its earlier mark, since the array is not cleared first.
    if (index >= 0 && index < static_cast<int32_t>(dead.size()))
      dead[static_cast<size_t>(index)] = card->state == 1 ? 1 : 0;
  }
}

void BattleCardManager::DestrorySelfBuff() {
  for (auto& card : selfCards) card->RemoveAllBuff();
}

void BattleCardManager::OnCardPosChanged(int32_t from, int32_t to) {
  if (from < 0 || from >= kSlotsPerSide || to < 0 || to >= kSlotsPerSide || from == to) return;
  auto slotA = selfSlots[static_cast<size_t>(from)];
  auto slotB = selfSlots[static_cast<size_t>(to)];
  if (!slotA || !slotB || !slotA->card) return;
  // Both pointers are taken before anything is written, because slotB->card is overwritten before
  // the second card moves. For from 1 and to 4, the card of slot 1 goes to 4 and the one of slot 4
  // goes to 1. The order of selfCards stays as it was.
  BattleCard* cardA = slotA->card;
  BattleCard* cardB = slotB->card;
  cardA->OnChangeSlot(slotB);
  slotB->card = cardA;
  if (cardB) {
    cardB->OnChangeSlot(slotA);
    slotA->card = cardB;
  } else {
    // An empty target makes the swap a plain move, so the source must be marked empty or two slots
    // would point to one card.
    slotA->card = nullptr;
  }
}

void BattleCardManager::CheckAllCardState() const {
  // Every card but a dead one is on the field, as the hits treat it.
  auto anyAlive = [](const std::vector<std::shared_ptr<BattleCard>>& cards) {
    return std::any_of(cards.begin(), cards.end(), [](const auto& card) { return card && card->state != 1; });
  };
  // An empty list counts as nobody alive, so this check has to run before the cards are destroyed;
  // afterwards it would report both sides gone.
  const bool own = anyAlive(selfCards);
  const bool enemy = anyAlive(otherCards);
  if (own && !enemy)
    eng::Debug::Log("end of fight: the field says the own side won");
  else if (!own && enemy)
    eng::Debug::Log("end of fight: the field says the enemy side won");
  else
    eng::Debug::LogError(std::string("end of fight: ") + (own ? "both sides still have cards" : "both sides are gone") +
                         " on the field, where a fight ends with one side gone; the result shown is the log's winner");
}

void BattleCardManager::OnDestroy() {
  DestroySelfCard();
  DestroyOtherCard();
  Games::LogicObject::SkillManager::GetMe()->OnDestroy();
  Games::LogicObject::BuffManager::GetMe()->OnDestroy();
  // After this, Create refuses each member until the next scene has filled the slots again.
  selfSlots = {};
  otherSlots = {};
  cardPrefab.reset();
  damageNumberPrefab.reset();
  healNumberPrefab.reset();
  eng::Debug::Log("battle cards cleared");
}
