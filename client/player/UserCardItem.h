#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Games::LogicObject {

// One owned card, and the client-side card rules used to show values and check requests.
// The values a reply and the tables hold lie in their ranges (base::Ranges), within which every
// formula is exact in 32 bits, as the server's; a result that would still pass 32 bits stops at
// their end rather than wrapping. A template without a Card row, or a missing training item
// row, counts as 0 so that the calling screen keeps working.
class UserCardItem {
 public:
  int64_t cardGuid = -1;
  int32_t templateID = -1;
  int32_t level = 0;
  int32_t fightIndex = -1;
  int32_t star = 0;
  int32_t skillLevel = 0;
  int32_t strengthenAttackTimes = 0;
  int32_t strengthenHpTimes = 0;
  int32_t curLevExp = 0;
  int32_t memberID = -1;
  bool isProtected = false;

  // Sprite and balance tables, indexed by the Card row's Star (0..7) or Element (0..4).
  static const std::array<std::string, 8> cardLargeFrameNames;
  static const std::array<std::string, 5> attributeIconNames;
  static const std::array<std::string, 8> teamSlotFrameNames;
  static const std::array<int32_t, 8> starFightFactor;
  static const std::array<std::string, 8> iconFrameNames;
  static const std::array<std::string, 8> iconFrameNames2;

  // Item rows whose Value is the bonus of one attack or hit-point training.
  static constexpr int32_t kAttackTrainingItemId = 10000;
  static constexpr int32_t kHpTrainingItemId = 10001;

  int32_t GetHpBase() const;
  int32_t GetHpAdd() const;
  int32_t GetHp() const;
  int32_t GetAttackBase() const;
  int32_t GetAttackAdd() const;
  int32_t GetAttack() const;
  int32_t GetMoneyValue() const;
  int32_t GetStrengthAttackCostMoney() const;
  int32_t GetStrengthHpCostMoney() const;
  int32_t GetProvidedExp() const;
  bool IsFullLevel() const;
  int32_t GetMaxquality() const;
  // -1 for a template without a Card row.
  int32_t GetAttributeID() const;
  // Empty for an element outside the table.
  const std::string& GetAttributeIconName() const;
  bool IsStrengthMax() const;
  bool IsKindOfExpCard() const;
  bool IsInFightArray() const;

  int32_t GetUpdateCostByOneMaterial(const UserCardItem& material) const;
  // Empty entries are skipped.
  int32_t GetUpDateCostMoney(const std::vector<std::shared_ptr<UserCardItem>>& materials) const;
  template <size_t N>
  int32_t GetUpDateCostMoney(const std::array<std::shared_ptr<UserCardItem>, N>& materials) const {
    return SumCosts(materials.data(), N);
  }

 private:
  int32_t SumCosts(const std::shared_ptr<UserCardItem>* materials, size_t count) const;
};

}  // namespace Games::LogicObject
