/*
 * Plays the logged actions of a fight on one card: its prefab instance, the slot's bar and labels,
 * its buffs and its skills. DoAttack takes the attacker's figures, finds the skill named by the
 * log and hands it the targets, or lands everything itself when there is no such skill. Each hit
 * goes through AnimateBeHit, ShowHitValue and OnHit, and hit points come from the log rather than
 * being computed here. The state value 1 marks a dead card and guards against a second death, so
 * it is tested before OnDead is called.
 */
#include "battle/field/BattleCard.h"

#include <algorithm>
#include <string>

#include "battle/ActionBag.h"
#include "battle/field/BattleCardManager.h"
#include "battle/field/BattleSlot.h"
#include "battle/field/Buff.h"
#include "battle/field/BuffManager.h"
#include "battle/field/CardBattle.h"
#include "battle/field/DraggableCard.h"
#include "battle/replay/BattleTrace.h"
#include "battle/skills/Skill.h"
#include "battle/skills/SkillCombine.h"
#include "battle/skills/SkillManager.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/CardLarge.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dTextMesh.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

namespace Games::LogicObject {

namespace {

// Lower z is nearer the viewer: hit numbers at kNumberZ, -25, stand before cards at -5.
constexpr float kCardZ = -5.0f;
constexpr float kBarOffsetY = -88.0f;
constexpr float kBossBarOffsetY = -96.0f;
constexpr float kCardScale = 0.63f;
constexpr float kRaisedNumberY = 10.0f;
constexpr float kCritScale = 1.5f;

eng::Ref<eng::Transform> TransformOf(const eng::Ref<eng::Component>& c) {
  return c ? c->transform() : eng::Ref<eng::Transform>();
}

void Offset(const eng::Ref<eng::Transform>& t, float dy) {
  if (!t) return;
  auto p = t->localPosition();
  p.y += dy;
  t->SetLocalPosition(p);
}

float BattleSpeed() { return static_cast<float>(Obj_MyselfPlayer::GetMe()->battleSpeed); }

}  // namespace

// Needs a non-null member, whose figures are read at once, while a null slot is accepted and gives
// index -1. camp keeps its default 0 here, and the choice of clips and death sound depends on it.
BattleCard::BattleCard(std::shared_ptr<TroopMember> from, std::shared_ptr<BattleSlot> on)
    : member(std::move(from)), slot(std::move(on)) {
  cardId = member->cardId;
  cardGuid = member->cardGuid;
  totalHp = curHp = member->initHp;
  state = member->state;
  dropBag = member->dropBag;
  if (slot) {
    slot->totalHp = slot->curHp = member->initHp;
    slot->Reset();
  }
  cardData = TableManager::GetCardByID(cardId);
  if (!cardData) eng::Debug::LogError("no Card row " + std::to_string(cardId));
  cardPrefab = BattleCardManager::GetMe()->cardPrefab;
  if (cardPrefab) cardObject = eng::Object::Instantiate(cardPrefab);
  if (cardObject) {
    cardObject->SetName(std::string(CardObjectNamePrefix) + std::to_string(SlotIndex()));
    // The widget gets a plain pointer to this card, so the card has to outlive its use by the
    // prefab instance.
    if (auto widget = cardObject->GetComponent<CardBattle>()) widget->Owner = this;
    if (auto drag = cardObject->GetComponent<DraggableCard>()) drag->slotIndex = SlotIndex();
  } else {
    eng::Debug::LogError("no card prefab for the card at " + std::to_string(SlotIndex()));
  }
  // Comes after the table lookup because the layout depends on the row's IsBoss; without a row the
  // card is laid out as an ordinary one.
  ResetPosition();
  ShowPicture();
  auto createSkill = [this](int32_t id) -> Skill* {
    // The log gives 0 or -1 for a card without such a skill.
    if (id <= 0) return nullptr;
    const auto* row = TableManager::GetSkillByID(id);
    if (!row) {
      eng::Debug::LogError("Table file " + QvGame::Table::Tab_Skill::GetInstanceFile() + " has no row " +
                           std::to_string(id) + ", a skill of card " + std::to_string(cardId) + " at " +
                           std::to_string(SlotIndex()) + "; its hits land without their show");
      return nullptr;
    }
    return SkillManager::GetMe()->CreateSkill(this, id, row->get_SkillType());
  };
  // A skill that could not be created stays null, and DoAttack skips null entries when it searches
  // for the logged id.
  commSkill = createSkill(member->commSkillId);
  volSkill = createSkill(member->volSkillId);
  combSkill = createSkill(member->combSkillId);
}

int32_t BattleCard::SlotIndex() const { return slot ? slot->slotIndex : -1; }

// Returns to the member's initial hit points. The slot is reset before ResetPosition, which lays
// the card out from the slot's frame and shifts a boss's background and name from where they
// stand.
void BattleCard::Reset() {
  totalHp = curHp = member->initHp;
  if (slot) slot->Reset();
  if (cardObject) cardObject->SetActive(true);
  ShowPicture();
  ResetPosition();
}

void BattleCard::ResetPosition() {
  if (!slot || !slot->frameSprite || !cardObject) return;
  auto frame = slot->frameSprite->transform();
  const auto f = frame->localPosition();
  auto card = cardObject->transform();
  // The card becomes a sibling of the frame, so the frame's local position can be used directly as
  // the card's own.
  card->SetParent(frame->parent(), false);
  auto bar = TransformOf(slot->hpSlider);
  auto bg = TransformOf(slot->bgSprite);
  auto name = TransformOf(slot->nameLabel);
  eng::Vector3 cardPos{f.x, f.y, kCardZ};
  eng::Vector3 barPos{f.x, f.y + kBarOffsetY, 0.0f};
  const bool boss = cardData && cardData->get_IsBoss() != 0;
  if (!boss) {
    card->SetLocalScale({kCardScale, kCardScale, kCardScale});
    if (bar) bar->SetLocalScale({1, 1, 1});
  } else {
    barPos.y = f.y + kBossBarOffsetY;
    card->SetLocalScale({1, 1, 1});
    if (bar) bar->SetLocalScale({1.5f, 1, 1});
    if (bg) bg->SetLocalScale({225, 300, 1});
    const int32_t index = SlotIndex();
    // Boss corrections differ by enemy row. With the frame at y 0, a boss at 7 gets card y 50 and
    // bar y -96 + 9 = -87; at 10 it gets card y -30 and bar y -96 - 71 = -167. A boss at any other
    // position keeps the frame's y and the plain -96 bar offset.
    if (index >= 6 && index <= 8) {
      cardPos.y += 50;
      barPos.y += 9;
      Offset(bg, 56);
      Offset(name, 5);
    } else if (index >= 9 && index <= 11) {
      cardPos.y -= 30;
      barPos.y -= 71;
      Offset(name, -81);
      Offset(bg, -34);
    }
  }
  card->SetLocalPosition(cardPos);
  if (bar) bar->SetLocalPosition(barPos);
}

void BattleCard::DoAttack(const std::shared_ptr<ActionBag>& bag) {
  const AttackBag& a = bag->attackBag;
  eng::Debug::Log("card at " + std::to_string(SlotIndex()) + " attacks with skill " + std::to_string(a.skillId));
  // The log's value already includes this action, so it is stored before any buff number is shown:
  // ShowBuffValue sends curHp to the slot's bar.
  curHp = a.curHp;
  Skill* skill = nullptr;
  // The first match wins, in the order common, vol, comb. If two of them share an id, the combined
  // branch below is not reached for it.
  for (Skill* candidate : {commSkill, volSkill, combSkill}) {
    if (candidate && candidate->skillID == a.skillId) {
      skill = candidate;
      break;
    }
  }
  if (skill && skill == combSkill) {
    eng::Debug::Log("combined attack with the card at " + std::to_string(a.hetiIdx));
    if (auto partner = BattleCardManager::GetMe()->FindCardBySlotIndex(a.hetiIdx)) {
      // The partner's card id has to be in place before SetTarget and Play run. A missing partner
      // only gives an error line, and the attack still goes on.
      if (auto* combined = dynamic_cast<SkillCombine*>(skill)) combined->loverTempID = partner->cardId;
    } else {
      eng::Debug::LogError("no partner at " + std::to_string(a.hetiIdx) + " for skill " + std::to_string(a.skillId));
    }
  }
  if (!skill) {
    eng::Debug::LogError("card " + std::to_string(cardId) + " at " + std::to_string(SlotIndex()) + " has no skill " +
                         std::to_string(a.skillId) + " to show; the step's hits land at once");
    LandAtOnce(*bag);
    return;
  }
  // Buffs are brought up to date first, so that the numbers shown next belong to this step and not
  // to the previous one.
  UpdateBuff(a.buffInfos);
  ShowBuffValue(true);
  if (skill->SetTarget(bag)) {
    isAttacking = true;
    // The targets SetTarget took: every card but a dead one.
    for (auto& [target, hit] : bag->beHitBags)
      if (target->state != 1) target->isBeingHit = true;
    AnimateAttack(a.skillId);
    skill->Play(0.0f);
  } else {
    eng::Debug::Log("no living target for the card at " + std::to_string(SlotIndex()));
    // With nobody to hit, the skill is never played, so the end of the attack is handled here; the
    // attacker may still die from its own logged hit points.
    OnDoAttackComplete();
  }
}

void BattleCard::LandAtOnce(const ActionBag& bag) {
  UpdateBuff(bag.attackBag.buffInfos);
  ShowBuffValue(true);
  // The attacker finishes before its hits land, so it can die here first; its targets are still
  // hit afterwards.
  OnDoAttackComplete();
  // Over a copy, as the skills' hit stages go: a hit may end the step.
  const auto targets = bag.beHitBags;
  for (const auto& [target, hit] : targets) {
    // State is read afresh for each target, so a card that died from an earlier hit in this loop
    // is skipped.
    if (!target || target->state == 1) continue;
    target->AnimateBeHit(hit);
    target->ShowHitValue(hit, false);
    target->OnHit(hit);
  }
}

void BattleCard::OnDoAttackComplete() {
  // End-of-action buff numbers come before the death check, because OnDead empties buffList and
  // nothing would be left to show.
  ShowBuffValue(false);
  if (curHp <= 0 && state != 1) OnDead();
}

void BattleCard::OnHit(const BeHitBag& bag) {
  eng::Debug::Log("hit on " + std::to_string(SlotIndex()) + ": total " + std::to_string(totalHp) + ", hp " +
                  std::to_string(bag.curHp) + ", value " + std::to_string(bag.attValue));
  isBeingHit = false;
  // The log's remaining hit points are taken as they are; attValue is not subtracted. A hit of
  // -120 that leaves 380 simply stores 380.
  curHp = bag.curHp;
  BattleTrace::HitEnd(SlotIndex(), bag.attValue, bag.curHp);
  // A killing hit does not apply its buffs, since OnDead removes every buff anyway.
  if (bag.curHp > 0)
    UpdateBuff(bag.buffInfos);
  else if (state != 1)
    OnDead();
}

void BattleCard::OnAttackEnd() { isAttacking = false; }

void BattleCard::AnimateAttack(int32_t skillId) {
  const auto* row = TableManager::GetSkillByID(skillId);
  // Skill type 0 uses the direct attack clip for both sides. Other types, and an id without a
  // table row, use the skill clip of the card's side.
  if (row && row->get_SkillType() == 0)
    PlayClip(DirectAttackClip);
  else
    PlayClip(camp == 0 ? SelfSkillAttackClip : OtherSkillAttackClip);
}

void BattleCard::AnimateBeHit(const BeHitBag& bag) {
  BattleTrace::HitStart(SlotIndex());
  // The bar moves when the hit starts, while the card's own curHp changes only in OnHit.
  if (slot) slot->SetCurHp(bag.curHp, true);
  // Positive values are healing and cause no flinch; a miss (0) and damage (below 0) both play the
  // hit clip.
  if (bag.attValue > 0) return;
  const auto clip = camp == 0 ? SelfBeHitClip : OtherBeHitClip;
  auto anim = cardObject ? cardObject->GetComponent<eng::Animation>() : eng::Ref<eng::Animation>();
  // With several hits in quick succession the running clip is left to finish instead of starting
  // over.
  if (anim && anim->IsPlaying(clip)) return;
  PlayClip(clip);
}

void BattleCard::ShowHitValue(const BeHitBag& bag, bool raised) {
  auto* manager = BattleCardManager::GetMe();
  const int32_t v = bag.attValue;
  // Zero takes the heal prefab, as only negative values count as damage.
  const auto& prefab = v < 0 ? manager->damageNumberPrefab : manager->healNumberPrefab;
  if (!prefab || !cardObject) {
    eng::Debug::LogError("no hit number prefab for the card at " + std::to_string(SlotIndex()));
    return;
  }
  auto number = eng::Object::Instantiate(prefab);
  if (!number) return;
  if (auto text = number->GetComponentInChildren<tk2dTextMesh>(true)) {
    // The minus sign comes from the number itself, the plus from the prefix: -120 reads "-120", 50
    // reads "+50" and 0 reads "Miss".
    text->text = v == 0 ? std::string(ZeroHitText)
                        : (v > 0 ? std::string(PositiveValuePrefix) + std::to_string(v) : std::to_string(v));
    // A tk2d text mesh shows changed text only after Commit.
    text->Commit();
  }
  auto t = number->transform();
  // Hanging the number beside the card rather than under it keeps the card's scale of 0.63 from
  // shrinking it.
  t->SetParent(cardObject->transform()->parent(), false);
  const auto c = cardObject->transform()->localPosition();
  t->SetLocalPosition({c.x, raised ? c.y + kRaisedNumberY : c.y, kNumberZ});
  const float s = bag.beCrit ? kCritScale : 1.0f;
  t->SetLocalScale({s, s, s});
  if (auto anim = number->GetComponent<eng::Animation>()) anim->Play();
}

void BattleCard::OnDead() {
  SetHpBarVisible(false);
  SetSlotBgVisible(false);
  SetSlotNameVisible(false);
  // Set before the clean-up, so that code reached from the calls below already sees a dead card.
  state = 1;
  RemoveAllBuff();
  Disapear();
  BattleTrace::Died(SlotIndex());
  const auto sound = camp == 0 ? SoundResource::SelfCardDie : SoundResource::EnemyCardDie;
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(SoundResource::ToString(sound), false, 0.0f, BattleSpeed());
}

void BattleCard::OnRevive() {
  // Positions 6 and up are the enemy's, and those cards are not revived. Hit points and the slot
  // parts hidden by OnDead are left as they are here.
  if (SlotIndex() >= 6) return;
  state = 0;
  if (cardObject) cardObject->SetActive(true);
  RemoveAllBuff();
}

// Treats infos as the complete set for this step. A card with buffs 1 and 2 that receives 2 and 3
// updates 2, adds 3 and drops 1; an empty list drops them all.
void BattleCard::UpdateBuff(const std::vector<BuffInfo>& infos) {
  for (const auto& info : infos) AddBuff(info);
  // Removal goes through a second list because RemoveBuff erases from buffList, which would break
  // the loop over it.
  std::vector<std::shared_ptr<Buff>> gone;
  for (const auto& buff : buffList) {
    const bool kept =
        std::any_of(infos.begin(), infos.end(), [&](const BuffInfo& i) { return i.bufId == buff->buffID(); });
    if (!kept) gone.push_back(buff);
  }
  for (const auto& buff : gone) RemoveBuff(buff);
}

// Keeps at most one buff per id: a known id only takes the new value, and the trace records it
// only if the value differs.
void BattleCard::AddBuff(const BuffInfo& info) {
  for (const auto& buff : buffList) {
    if (buff->buffID() == info.bufId) {
      if (buff->buffValue != info.bufValue) BattleTrace::BuffChange(SlotIndex(), info.bufId, info.bufValue);
      buff->buffValue = info.bufValue;
      return;
    }
  }
  auto buff = BuffManager::GetMe()->CreateBuff(info.bufId, info.bufValue, this);
  if (!buff) return;
  buffList.push_back(buff);
  BattleTrace::BuffChange(SlotIndex(), info.bufId, info.bufValue);
  eng::Debug::Log("buff " + std::to_string(info.bufId) + " = " + std::to_string(info.bufValue) + " on " +
                  std::to_string(SlotIndex()));
}

// Pass a pointer held outside buffList. The argument is a reference still used after the erase,
// and a reference to the list's own element would no longer name this buff.
void BattleCard::RemoveBuff(const std::shared_ptr<Buff>& buff) {
  auto it = std::find(buffList.begin(), buffList.end(), buff);
  if (it == buffList.end()) return;
  buffList.erase(it);
  eng::Debug::Log("buff " + std::to_string(buff->buffID()) + " (" + std::to_string(buff->buffValue) + ") off " +
                  std::to_string(SlotIndex()));
  BattleTrace::BuffRemove(SlotIndex(), buff->buffID());
  BuffManager::GetMe()->DestroyBuff(buff);
}

void BattleCard::RemoveAllBuff() {
  for (const auto& buff : buffList) {
    BattleTrace::BuffRemove(SlotIndex(), buff->buffID());
    // This loop relies on DestroyBuff leaving buffList alone; the list is cleared only once all
    // its buffs are destroyed.
    BuffManager::GetMe()->DestroyBuff(buff);
  }
  buffList.clear();
}

void BattleCard::ShowBuffValue(bool atStart) {
  for (const auto& buff : buffList) {
    const auto* row = TableManager::GetBuffByID(buff->buffID());
    if (!row) continue;
    const int32_t logic = row->get_LogicId();
    // LogicId splits the numbers by moment: 2 and 3 show when the action starts, 1 when it
    // completes, and other values are not shown here.
    if (atStart ? (logic == 2 || logic == 3) : logic == 1) {
      buff->ShowBuffValue();
      if (slot) slot->SetCurHp(curHp, true);
    }
  }
}

void BattleCard::SetHpBarVisible(bool visible) {
  if (slot) slot->SetHpBarVisible(visible);
}
void BattleCard::SetSlotBgVisible(bool visible) {
  if (slot) slot->SetSlotBgVisible(visible);
}
void BattleCard::SetSlotNameVisible(bool visible) {
  if (slot) slot->SetSlotNameVisible(visible);
}

// This and the three calls below pass through to the CardBattle widget, and do nothing when the
// object or the widget is missing.
void BattleCard::Show() {
  if (auto widget = cardObject ? cardObject->GetComponent<CardBattle>() : eng::Ref<CardBattle>()) widget->Show();
}
void BattleCard::Disapear() {
  if (auto widget = cardObject ? cardObject->GetComponent<CardBattle>() : eng::Ref<CardBattle>()) widget->OnDead();
}
void BattleCard::OnMoveForward() {
  if (auto widget = cardObject ? cardObject->GetComponent<CardBattle>() : eng::Ref<CardBattle>())
    widget->OnMoveForawrd();
}
void BattleCard::OnWaitingCmd() {
  if (auto widget = cardObject ? cardObject->GetComponent<CardBattle>() : eng::Ref<CardBattle>())
    widget->OnWaitingCmd();
}

void BattleCard::OnChangeSlot(std::shared_ptr<BattleSlot> newSlot) {
  // The new slot must be stored first, because the layout and the index given to the drag
  // component are both read from it.
  slot = std::move(newSlot);
  if (slot) slot->totalHp = slot->curHp = totalHp;
  if (cardObject) cardObject->SetActive(true);
  ShowPicture();
  ResetPosition();
  if (auto drag = cardObject ? cardObject->GetComponent<DraggableCard>() : eng::Ref<DraggableCard>())
    drag->OnChangeSlot(SlotIndex());
}

void BattleCard::StopAnimation() {
  if (cardObject) ResetPosition();
}

void BattleCard::OnAnimateAttackCompleted(eng::Ref<eng::GameObject>) {}

void BattleCard::OnAnimateBeHitCompleted(eng::Ref<eng::GameObject>) {}

void BattleCard::Destroy() {
  SetHpBarVisible(false);
  SetSlotBgVisible(false);
  SetSlotNameVisible(false);
  eng::Debug::Log("card at " + std::to_string(SlotIndex()) + " leaves with hp " + std::to_string(curHp));
  if (cardObject) {
    cardObject->SetActive(true);
    // Buffs go while the card object still exists, and before the reference to it is dropped.
    RemoveAllBuff();
    eng::Object::Destroy(cardObject);
    cardObject = {};
  }
  // The slot is released only if it still points to this card, so that another card already placed
  // there is not removed.
  if (slot && slot->card == this) slot->card = nullptr;
  for (Skill** skill : {&commSkill, &volSkill, &combSkill}) {
    // DestroySkill is also called with null for skills the card never had. Clearing the pointers
    // afterwards keeps a later search from finding a destroyed skill.
    SkillManager::GetMe()->DestroySkill(*skill);
    *skill = nullptr;
  }
}

void BattleCard::PlayClip(std::string_view clip) {
  auto anim = cardObject ? cardObject->GetComponent<eng::Animation>() : eng::Ref<eng::Animation>();
  // The clip is checked before playing, so missing art costs an error line and the step goes on
  // without the motion.
  if (!anim || !anim->GetClip(clip)) {
    eng::Debug::LogError("no card clip " + std::string(clip));
    return;
  }
  anim->Play(clip);
}

void BattleCard::ShowPicture() {
  if (auto picture = cardObject ? cardObject->GetComponent<CardLarge>() : eng::Ref<CardLarge>())
    picture->SetCardTemplateID(cardId);
}

}  // namespace Games::LogicObject
