#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/TroopMember.h"
#include "battle/field/BattleCamp.h"
#include "battle/field/BattleCard.h"

class BattleSlot;

// The registry of the card actors of the running fight, one for the process: created from
// the log's troop members, found by position or guid, moved and shown side by side.
class BattleCardManager {
 public:
  using BattleCard = Games::LogicObject::BattleCard;
  using Members = std::vector<std::shared_ptr<Games::LogicObject::TroopMember>>;
  static constexpr int kSlotsPerSide = 6;

  std::vector<std::shared_ptr<BattleCard>> selfCards;
  std::vector<std::shared_ptr<BattleCard>> otherCards;
  std::array<std::shared_ptr<BattleSlot>, kSlotsPerSide> selfSlots;
  std::array<std::shared_ptr<BattleSlot>, kSlotsPerSide> otherSlots;
  std::shared_ptr<eng::Asset> cardPrefab;
  std::shared_ptr<eng::Asset> damageNumberPrefab;
  std::shared_ptr<eng::Asset> healNumberPrefab;

  static BattleCardManager* GetMe();

  // A member whose position has no slot on that side (or a slot not set up) is skipped with
  // an error line.
  void CreateSelfCards(const Members& members);
  void CreateOtherCards(const Members& members);
  void DestroySelfCard();
  void DestroyOtherCard();
  void ResetSelfCard();
  void MoveForwardSelfCard();
  void StopMoveSelfCard();
  void ShowSelfDeadCard();
  // The own card with that guid first, then the enemy's; null when neither side has it.
  std::shared_ptr<BattleCard> FindCardByGUID(int64_t guid) const;
  // Own side first; a warning and null when no card stands there.
  std::shared_ptr<BattleCard> FindCardBySlotIndex(int32_t index) const;
  void SetSelfHpBarVisible(bool visible);
  void SetOtherHpBarVisible(bool visible);
  void SetSelfSlotBgVisible(bool visible);
  void SetOtherSlotBgVisible(bool visible);
  void SetSelfSlotNameVisible(bool visible);
  void SetOtherSlotNameVisible(bool visible);
  void SetSlotFrameVisible(BattleCamp camp, bool visible);
  // Writes the dead marks of the own cards' positions into the player model.
  void UpdateCardState();
  void DestrorySelfBuff();
  // Swaps the cards of two own positions (0..5, different); anything else changes nothing.
  void OnCardPosChanged(int32_t from, int32_t to);
  // Logs which side the field says won (a card counts alive unless dead); an error when both
  // or neither side has cards alive, as the replay and the log then disagree.
  void CheckAllCardState() const;
  // End of the battle scene: every card, then the skills and buffs, then the scene links.
  void OnDestroy();

 private:
  void Create(const Members& members, bool own);
};
