/*
 * Derives a card's stats, prices and icon from its template row, its level and its training
 * counts. Nothing is cached: each getter looks the row up again, so a change to level or training
 * shows at the next call. Hit points and attack are each a base part, grown by level, plus an
 * added part from training. Without a Card row the row-based numbers fall back to 0 and the
 * element to -1, while the training part still counts.
 */
#include "player/UserCardItem.h"

#include "base/Ranges.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"

namespace Games::LogicObject {

namespace {

using QvGame::Table::Tab_Card;
using QvGame::Table::TableManager;

// Values in their ranges (base::Ranges) keep every formula within 32 bits; one that would pass
// them (a card without its rows, a hand-made item) stops at their end instead of wrapping.
using base::SaturatingAdd;
using base::SaturatingMul;
using base::SaturatingSub;

int32_t ItemValue(int32_t itemId) {
  const auto* row = TableManager::GetItemByID(itemId);
  return row == nullptr ? 0 : row->get_Value();
}

constexpr int32_t kTrainingCostStep = 6000;
constexpr int32_t kLevelCostFactor = 100;
constexpr int32_t kTrainingFeedCost = 10000;
constexpr int32_t kStrengthMax = 99;

// Needs static lifetime because GetAttributeIconName returns it by reference.
const std::string kNoSprite;

}  // namespace

const std::array<std::string, 8> UserCardItem::cardLargeFrameNames = {
    "card_large_frame_0", "card_large_frame_1", "card_large_frame_2", "card_large_frame_3",
    "card_large_frame_4", "card_large_frame_5", "card_large_frame_6", "card_large_frame_7"};
// Indexed by the card's element, so the order must match the Element values in the Card table.
const std::array<std::string, 5> UserCardItem::attributeIconNames = {"element_metal", "element_wood", "element_water",
                                                                     "element_fire", "element_earth"};
const std::array<std::string, 8> UserCardItem::teamSlotFrameNames = {
    "team_slot_frame_0", "team_slot_frame_1", "team_slot_frame_2", "team_slot_frame_3",
    "team_slot_frame_4", "team_slot_frame_5", "team_slot_frame_6", "team_slot_frame_7"};
const std::array<int32_t, 8> UserCardItem::starFightFactor = {0, 2, 3, 5, 7, 10, 14, 20};
const std::array<std::string, 8> UserCardItem::iconFrameNames = {"icon_frame_a_0", "icon_frame_a_1", "icon_frame_a_2",
                                                                 "icon_frame_a_3", "icon_frame_a_4", "icon_frame_a_5",
                                                                 "icon_frame_a_6", "icon_frame_a_7"};
const std::array<std::string, 8> UserCardItem::iconFrameNames2 = {"icon_frame_b_0", "icon_frame_b_1", "icon_frame_b_2",
                                                                  "icon_frame_b_3", "icon_frame_b_4", "icon_frame_b_5",
                                                                  "icon_frame_b_6", "icon_frame_b_7"};

int32_t UserCardItem::GetHpBase() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  if (row == nullptr) return 0;
  // Growth counts only levels above LevelBase: with HpBase 100, LevelBase 1, HpGrow 20 and level
  // 10 this gives 100 + 9 * 20 = 280.
  return SaturatingAdd(row->get_HpBase(), SaturatingMul(SaturatingSub(level, row->get_LevelBase()), row->get_HpGrow()));
}

// Each hit point training is worth the Value of the training item's row; without that row the
// trainings add 0.
int32_t UserCardItem::GetHpAdd() const { return SaturatingMul(strengthenHpTimes, ItemValue(kHpTrainingItemId)); }

int32_t UserCardItem::GetHp() const { return SaturatingAdd(GetHpBase(), GetHpAdd()); }

int32_t UserCardItem::GetAttackBase() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  if (row == nullptr) return 0;
  return SaturatingAdd(row->get_AttackBase(),
                       SaturatingMul(SaturatingSub(level, row->get_LevelBase()), row->get_AttackGrow()));
}

int32_t UserCardItem::GetAttackAdd() const {
  return SaturatingMul(strengthenAttackTimes, ItemValue(kAttackTrainingItemId));
}

int32_t UserCardItem::GetAttack() const { return SaturatingAdd(GetAttackBase(), GetAttackAdd()); }

int32_t UserCardItem::GetMoneyValue() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  return row == nullptr ? 0 : SaturatingMul(level, row->get_SellBase());
}

int32_t UserCardItem::GetStrengthAttackCostMoney() const {
  // The price is for the next training, hence the + 1: the first costs 6000, and after four the
  // fifth costs 30000.
  return SaturatingMul(SaturatingAdd(strengthenAttackTimes, 1), kTrainingCostStep);
}

int32_t UserCardItem::GetStrengthHpCostMoney() const {
  return SaturatingMul(SaturatingAdd(strengthenHpTimes, 1), kTrainingCostStep);
}

int32_t UserCardItem::GetProvidedExp() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  return row == nullptr ? 0 : SaturatingMul(row->get_ExpBase(), level);
}

bool UserCardItem::IsFullLevel() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  // A card without its row never counts as full, since there is no limit to compare with.
  return row != nullptr && level >= row->get_MaxLevel();
}

int32_t UserCardItem::GetMaxquality() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  return row == nullptr ? 0 : row->get_HighStarDisplay();
}

int32_t UserCardItem::GetAttributeID() const {
  const Tab_Card* row = TableManager::GetCardByID(templateID);
  // The fallback is -1, not 0, because 0 is a real element, the first icon.
  return row == nullptr ? -1 : row->get_Element();
}

const std::string& UserCardItem::GetAttributeIconName() const {
  const int32_t element = GetAttributeID();
  // Catches both the -1 of a missing row and an element beyond the icon list before it is used as
  // an index.
  if (element < 0 || element >= static_cast<int32_t>(attributeIconNames.size())) return kNoSprite;
  return attributeIconNames[static_cast<size_t>(element)];
}

bool UserCardItem::IsStrengthMax() const {
  // Both trainings must reach the limit; one at 99 and the other at 98 is not enough.
  return strengthenAttackTimes >= kStrengthMax && strengthenHpTimes >= kStrengthMax;
}

bool UserCardItem::IsKindOfExpCard() const { return templateID == 1388 || templateID == 1389 || templateID == 1390; }

bool UserCardItem::IsInFightArray() const {
  // Compares against the player's current team slots, leader included, at the moment of the call.
  for (const int64_t guid : CharacterLogic::Obj_MyselfPlayer::GetMe()->teamCards) {
    if (guid == cardGuid) return true;
  }
  return false;
}

// The base fee uses this card's level, not the material's. A trained material adds a fee for its
// own trainings plus this card's trainings of the same kinds.
int32_t UserCardItem::GetUpdateCostByOneMaterial(const UserCardItem& material) const {
  const int32_t base = SaturatingMul(level, kLevelCostFactor);
  const int32_t att = material.strengthenAttackTimes;
  const int32_t hp = material.strengthenHpTimes;
  if (SaturatingAdd(att, hp) == 0) return base;
  int32_t trainings;
  // Only hit points were trained, so this card's attack trainings stay out: level 10 with 3 hit
  // point trainings and a material with 2 costs 1000 + 5 * 10000 = 51000.
  if (att == 0) {
    trainings = SaturatingAdd(hp, strengthenHpTimes);
  } else if (hp == 0) {
    trainings = SaturatingAdd(att, strengthenAttackTimes);
  } else {
    // Both kinds were trained, so all four counts add up: 1 and 2 on the material with 4 and 3
    // here make 10 trainings, a fee of 100000 on top of the base.
    trainings = SaturatingAdd(SaturatingAdd(att, hp), SaturatingAdd(strengthenAttackTimes, strengthenHpTimes));
  }
  return SaturatingAdd(base, SaturatingMul(trainings, kTrainingFeedCost));
}

int32_t UserCardItem::GetUpDateCostMoney(const std::vector<std::shared_ptr<UserCardItem>>& materials) const {
  return SumCosts(materials.data(), materials.size());
}

// Null entries cost nothing and a count of 0 gives 0 without touching the pointer. Each material
// is priced against this card as it stands now, so their order does not change the total.
int32_t UserCardItem::SumCosts(const std::shared_ptr<UserCardItem>* materials, size_t count) const {
  int32_t total = 0;
  for (size_t i = 0; i < count; ++i) {
    if (materials[i]) total = SaturatingAdd(total, GetUpdateCostByOneMaterial(*materials[i]));
  }
  return total;
}

}  // namespace Games::LogicObject
