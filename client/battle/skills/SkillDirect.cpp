#include "battle/skills/SkillDirect.h"

#include <string>

#include "battle/ActionBag.h"
#include "battle/field/BattleCard.h"
#include "core/AudioManager.h"
#include "engine/GameObject.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace Games::LogicObject {

SkillDirect::SkillDirect(BattleCard* owner, int32_t id) : Skill(owner, id) { Init(); }

void SkillDirect::Init() {
  behitSprites = std::make_unique<SpriteTargets>();
  if (!InitCommon()) return;
  attackAnimLib = LoadLibrary(skilldata->get_AttackLib());
  behitAnimLib = LoadLibrary(skilldata->get_BehitLib());
}

void SkillDirect::Play(float) { PlayAttackAnimation(); }

void SkillDirect::PlayAttackAnimation() {
  if (!skilldata || !CanPlay(attackAnimLib, skilldata->get_AttackAnim(), skilldata->get_AttackLib())) {
    if (skillOwner) skillOwner->OnDoAttackComplete();
    PlayBeHits();
    return;
  }
  PlaceSprite(
      attackAnimLib, skilldata->get_AttackAnim(), *skillOwner,
      static_cast<void (Skill::*)(eng::Ref<tk2dAnimatedSprite>, int)>(&SkillDirect::AttackAnimationCompleteHandler));
  auto* me = Obj_MyselfPlayer::GetMe();
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(skilldata->get_Music(), static_cast<float>(me->battleSpeed));
  if (me->isGuideBattle) ShowSkillName();
}

void SkillDirect::AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  if (skillOwner) skillOwner->OnDoAttackComplete();
  if (behitSprites) behitSprites->clear();
  PlayBeHits();
}

void SkillDirect::PlayBeHits() {
  // A hit may end a target's wait and with it the step; walk a copy.
  const auto targets = targetCards;
  for (BattleCard* target : targets) PlayBeHitAnimation(target);
}

void SkillDirect::PlayBeHitAnimation(BattleCard* target) {
  const BeHitBag* bag = BagOf(target);
  if (!bag || !target) return;
  const BeHitBag hit = *bag;
  if (!skilldata || !CanPlay(behitAnimLib, skilldata->get_BehitAnim(), skilldata->get_BehitLib())) {
    target->AnimateBeHit(hit);
    target->ShowHitValue(hit, false);
    target->OnHit(hit);
    if (skillOwner) skillOwner->isAttacking = false;
    return;
  }
  auto sprite = PlaceSprite(
      behitAnimLib, skilldata->get_BehitAnim(), *target,
      static_cast<void (Skill::*)(eng::Ref<tk2dAnimatedSprite>, int)>(&SkillDirect::BeHitAnimationCompleteHandler));
  if (behitSprites) behitSprites->emplace_back(sprite, target);
  target->AnimateBeHit(hit);
  target->ShowHitValue(hit, false);
}

void SkillDirect::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  if (sprite && behitSprites) {
    for (auto it = behitSprites->begin(); it != behitSprites->end(); ++it) {
      if (it->first != sprite) continue;
      BattleCard* target = it->second;
      behitSprites->erase(it);
      if (const BeHitBag* bag = BagOf(target)) target->OnHit(*bag);
      break;
    }
    eng::Object::Destroy(sprite->gameObject());
  }
  if (skillOwner) skillOwner->isAttacking = false;
}

}  // namespace Games::LogicObject
