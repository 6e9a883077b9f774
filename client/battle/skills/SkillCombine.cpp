/*
 * Plays a combined attack in two stages: a portrait sequence, then one large hit effect shared by
 * all targets. Init loads the art and must come before Play. The hit stage is started by the
 * portrait's finish callback or, when the portrait cannot run, directly; either way
 * OnDoAttackComplete is called first. The hits are applied when the hit sprite ends, or at once
 * without it, and only then is the owner's isAttacking cleared.
 */
#include "battle/skills/SkillCombine.h"

#include <algorithm>
#include <string>

#include "battle/ActionBag.h"
#include "battle/field/BattleCard.h"
#include "battle/field/HeTi.h"
#include "core/roots/AudioManager.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace Games::LogicObject {

namespace {

// The sequence reports its end only from a clip that ends and carries the end event.
bool SequenceEnds(const eng::Ref<eng::GameObject>& portrait) {
  // Only the Animation's default clip is judged; without an Animation or a clip the answer is
  // false.
  auto anim = portrait->GetComponent<eng::Animation>();
  const auto* clip = anim ? anim->GetClip(anim->clip) : nullptr;
  if (!clip || clip->wrapMode == eng::WrapMode::Loop) return false;
  return std::any_of(clip->events.begin(), clip->events.end(), [](const eng::AnimationEvent& e) {
    return e.functionName == HeTi::OnHeTiAnimationCompletedMessage;
  });
}

}  // namespace

SkillCombine::SkillCombine(BattleCard* owner, int32_t id) : Skill(owner, id) {}

void SkillCombine::Init() {
  // Without a display row nothing is loaded, and Play later returns at its skilldata check.
  if (!InitCommon()) return;
  attackAnimLib = LoadLibrary(skilldata->get_AttackLib());
  projectileAnimLib = LoadLibrary(skilldata->get_ProjectileLib());
  behitAnimLib = LoadLibrary(skilldata->get_BehitLib());
  heTiPrefab = eng::Resources::Load(HeTiPrefabPath);
  if (!heTiPrefab) eng::Debug::LogError("no combined-attack portrait " + std::string(HeTiPrefabPath));
  shakeTarget = eng::GameObject::Find(ShakeTargetName);
  if (!shakeTarget) eng::Debug::LogError("no " + std::string(ShakeTargetName) + " in the scene; no camera shake");
}

void SkillCombine::Play(float) { PlayAttackAnimation(); }

void SkillCombine::PlayAttackAnimation() {
  if (!skilldata || !skillOwner) return;
  eng::Ref<eng::GameObject> portrait;
  if (CanPlay(attackAnimLib, skilldata->get_AttackAnim(), skilldata->get_AttackLib())) {
    portrait = heTiPrefab ? eng::Object::Instantiate(heTiPrefab) : eng::Ref<eng::GameObject>();
    // These checks need a live instance, so the portrait is created first and destroyed again if
    // it fails one.
    if (!portrait || !portrait->GetComponent<HeTi>() || !SequenceEnds(portrait)) {
      eng::Debug::LogError("combined attack: the portrait " + std::string(HeTiPrefabPath) +
                           " is missing or never ends; it is skipped");
      if (portrait) eng::Object::Destroy(portrait);
      portrait = {};
    }
  }
  if (!portrait) {
    // Same order as in AttackAnimationCompleteHandler: the attack stage ends, then the hits begin.
    skillOwner->OnDoAttackComplete();
    PlayBeHitAnimation();
    return;
  }
  portrait->transform()->SetParent(battleroot, false);
  portrait->transform()->SetLocalPosition(kPortraitPosition);
  portrait->transform()->SetLocalScale({1, 1, 1});
  auto heTi = portrait->GetComponent<HeTi>();
  // The portrait may outlive the skill, hence the weak reference. It refers to this very object,
  // so the cast back to SkillCombine holds.
  std::weak_ptr<Skill> self = weak_from_this();
  heTi->onHeTiFinished.Add([self](eng::Ref<eng::GameObject> go) {
    if (auto skill = self.lock()) static_cast<SkillCombine&>(*skill).AttackAnimationCompleteHandler(go);
  });
  heTi->SetCardTempID(skillOwner->cardId);
  heTi->SetLoverTempID(loverTempID);
  heTi->SetAnimLib(attackAnimLib);
  heTi->SetSkillName(skilldata->get_AttackAnim());
  heTi->Play();
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(skilldata->get_Music(), static_cast<float>(Obj_MyselfPlayer::GetMe()->battleSpeed));
}

void SkillCombine::AttackAnimationCompleteHandler(eng::Ref<eng::GameObject> portrait) {
  // The removal is delayed, so the portrait can still be on screen while the hit stage below is
  // already starting.
  if (portrait) eng::Object::Destroy(portrait, kPortraitRemoveDelay);
  if (skillOwner) skillOwner->OnDoAttackComplete();
  PlayBeHitAnimation();
}

void SkillCombine::PlayBeHitAnimation() {
  // A copy, because OnHit in the branch below may end the step and clear targetCards.
  const auto targets = targetCards;
  if (!skilldata || !CanPlay(behitAnimLib, skilldata->get_BehitAnim(), skilldata->get_BehitLib())) {
    for (BattleCard* target : targets) {
      if (const BeHitBag* bag = BagOf(target)) {
        const BeHitBag hit = *bag;
        target->AnimateBeHit(hit);
        target->ShowHitValue(hit, false);
        target->OnHit(hit);
      }
    }
    // Cleared once, after the last target; HitAtOnce would clear it after each one, so it is not
    // used here.
    if (skillOwner) skillOwner->isAttacking = false;
    return;
  }
  auto go = eng::GameObject::Create(skilldata->get_BehitAnim());
  go->transform()->SetParent(battleroot, false);
  // The effect stands at a fixed point of the half under attack, not at a card: kOwnHalfY when the
  // owner is of camp 1, otherwise kEnemyHalfY.
  const bool enemyOwner = skillOwner && skillOwner->camp == 1;
  go->transform()->SetLocalPosition({kHitX, enemyOwner ? kOwnHalfY : kEnemyHalfY, kHitZ});
  go->transform()->SetLocalScale({kHitScale, kHitScale, kHitScale});
  auto sprite =
      tk2dAnimatedSprite::AddComponent(go, behitAnimLib, behitAnimLib->GetClipIdByName(skilldata->get_BehitAnim()));
  std::weak_ptr<Skill> self = weak_from_this();
  sprite->animationCompleteDelegate.Add([self](eng::Ref<tk2dAnimatedSprite> s, int id) {
    if (auto skill = self.lock()) static_cast<SkillCombine&>(*skill).BeHitAnimationCompleteHandler(s, id);
  });
  sprite->Play(skilldata->get_BehitAnim());
  // Stopped again in BeHitAnimationCompleteHandler, which relies on the clip having an end;
  // CanPlay has made sure of that.
  Shake(StartShakeMessage);
  // Only motion and numbers here; OnHit follows for all targets when the sprite ends.
  for (BattleCard* target : targets) {
    if (const BeHitBag* bag = BagOf(target)) {
      target->AnimateBeHit(*bag);
      target->ShowHitValue(*bag, false);
    }
  }
}

void SkillCombine::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  // OnHit may end the step; walk a copy.
  const auto targets = targetCards;
  for (BattleCard* target : targets) {
    if (const BeHitBag* bag = BagOf(target)) {
      const BeHitBag hit = *bag;
      target->OnHit(hit);
    }
  }
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  // The callback's locked pointer keeps this object alive up to here even if a hit ended the step;
  // skillOwner may be null by then.
  if (skillOwner) skillOwner->isAttacking = false;
  Shake(StopShakeMessage);
}

void SkillCombine::Shake(std::string_view message) const {
  // The shake is decoration: with no target or no script listening for the message, nothing
  // happens and no error is raised.
  if (shakeTarget) shakeTarget->SendMessage(message, {}, eng::SendMessageOptions::DontRequireReceiver);
}

}  // namespace Games::LogicObject
