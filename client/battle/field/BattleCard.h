#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "battle/TroopMember.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "player/DropBag.h"

class BattleSlot;

namespace QvGame::Table {
class Tab_Card;
}

namespace Games::LogicObject {

class ActionBag;
class BeHitBag;
class Buff;
class BuffInfo;
class Skill;

// A card of the running fight as the replay shows it (not the protocol record): its figures,
// skills, buffs and the instance of the card prefab. Main thread only.
class BattleCard {
 public:
  static constexpr std::string_view CardObjectNamePrefix = "BattleCard_";
  // Hit and buff numbers stand this far in front of the cards.
  static constexpr float kNumberZ = -25.0f;
  static constexpr std::string_view DirectAttackClip = "card_direct_attack";
  static constexpr std::string_view SelfSkillAttackClip = "card_self_skill_attack";
  static constexpr std::string_view OtherSkillAttackClip = "card_other_skill_attack";
  static constexpr std::string_view SelfBeHitClip = "card_self_behit";
  static constexpr std::string_view OtherBeHitClip = "card_other_behit";
  static constexpr std::string_view ZeroHitText = "Miss";
  static constexpr std::string_view PositiveValuePrefix = "+";

  eng::Ref<eng::GameObject> cardObject;
  std::shared_ptr<eng::Asset> cardPrefab;
  std::shared_ptr<TroopMember> member;
  std::shared_ptr<BattleSlot> slot;
  Skill* commSkill = nullptr;
  Skill* volSkill = nullptr;
  Skill* combSkill = nullptr;
  const QvGame::Table::Tab_Card* cardData = nullptr;
  std::vector<std::shared_ptr<Buff>> buffList;
  DropBag dropBag;
  int32_t cardId = 0;
  int64_t cardGuid = -1;
  int32_t totalHp = 0;
  int32_t curHp = 0;
  int32_t camp = 0;
  bool isAttacking = false;
  bool isBeingHit = false;
  // 0 alive, 1 dead; the log's other values (2, -1) play as alive.
  int32_t state = 0;

  // Takes the member's figures and the slot, instantiates the manager's card prefab (none,
  // with an error line, when it is missing) and creates the card's skills.
  BattleCard(std::shared_ptr<TroopMember> from, std::shared_ptr<BattleSlot> on);
  BattleCard(const BattleCard&) = delete;
  BattleCard& operator=(const BattleCard&) = delete;

  // The position the card stands on; -1 without a slot.
  int32_t SlotIndex() const;

  void Reset();
  void ResetPosition();
  // A step whose skill the card does not have (its Skill or SkillDisplay row missing, or not
  // one of its skills) still lands: the log's hit points, deaths and buffs are applied at once.
  void DoAttack(const std::shared_ptr<ActionBag>& bag);
  void OnDoAttackComplete();
  // The skills clear isAttacking themselves.
  void OnAttackEnd();
  // A card already dead (hit again after its hp reached 0) does not die again.
  void OnHit(const BeHitBag& bag);
  void AnimateAttack(int32_t skillId);
  void AnimateBeHit(const BeHitBag& bag);
  void ShowHitValue(const BeHitBag& bag, bool raised);
  void OnDead();
  void OnRevive();
  void UpdateBuff(const std::vector<BuffInfo>& infos);
  void AddBuff(const BuffInfo& info);
  void RemoveBuff(const std::shared_ptr<Buff>& buff);
  void RemoveAllBuff();
  void ShowBuffValue(bool atStart);
  void SetHpBarVisible(bool visible);
  void SetSlotBgVisible(bool visible);
  void SetSlotNameVisible(bool visible);
  void Show();
  void Disapear();
  void OnMoveForward();
  void OnWaitingCmd();
  void OnChangeSlot(std::shared_ptr<BattleSlot> newSlot);
  // Back on the slot's layout, when the card object still exists.
  void StopAnimation();
  // The clips' completion events need no handling.
  void OnAnimateAttackCompleted(eng::Ref<eng::GameObject> clipObject);
  void OnAnimateBeHitCompleted(eng::Ref<eng::GameObject> clipObject);
  void Destroy();

 private:
  // The action as the log has it, with no skill to show it: the attacker's buffs and hit points,
  // then each living target's hit motion, number and hit, none of them waited for.
  void LandAtOnce(const ActionBag& bag);
  void PlayClip(std::string_view clip);
  void ShowPicture();
};

}  // namespace Games::LogicObject
