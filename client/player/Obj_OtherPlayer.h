/*
 * Keeps another player's account name and counters on top of what Obj_Character holds, with reads
 * and writes that are plain member access and no checks. The numbers start at 0, so a fresh record
 * reads as zero.
 */
#pragma once
#include <cstdint>
#include <string>

#include "player/Obj_Character.h"

namespace Games::CharacterLogic {

// A passive record of another player.
class Obj_OtherPlayer : public Obj_Character {
 public:
  std::string PlayerName;
  std::string m_UserAccount;

  // The reference points into this object: it ends with the record, and the next SetAccountName
  // changes what it shows.
  const std::string& GetAccountName() const { return m_UserAccount; }
  void SetAccountName(std::string name) { m_UserAccount = std::move(name); }
  int32_t GetJade() const { return jade_; }
  void SetJade(int32_t value) { jade_ = value; }
  int32_t GetGold() const { return gold_; }
  void SetGold(int32_t value) { gold_ = value; }
  int32_t GetEnergy() const { return energy_; }
  int32_t GetExp() const { return exp_; }
  int32_t GetLevel() const { return level_; }
  int32_t GetScore() const { return score_; }
  int32_t GetCombatListCount() const { return combatListCount_; }

 private:
  int32_t jade_ = 0;
  int32_t gold_ = 0;
  int32_t energy_ = 0;
  int32_t exp_ = 0;
  int32_t level_ = 0;
  int32_t score_ = 0;
  int32_t combatListCount_ = 0;
};

}  // namespace Games::CharacterLogic
