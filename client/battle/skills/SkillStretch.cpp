#include "battle/skills/SkillStretch.h"

#include <cmath>
#include <string>

#include "battle/field/BattleCard.h"
#include "battle/skills/AimAngle.h"
#include "core/AudioManager.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

using Games::CharacterLogic::Obj_MyselfPlayer;

namespace Games::LogicObject {

namespace {
constexpr float kBeamZ = -30.0f;

}  // namespace

SkillStretch::SkillStretch(BattleCard* owner, int32_t id) : Skill(owner, id) {
  flySprites = std::make_unique<SpriteTargets>();
  behitSprites = std::make_unique<SpriteTargets>();
}

void SkillStretch::Init() {
  if (!InitCommon()) return;
  attackAnimLib = LoadLibrary(skilldata->get_AttackLib());
  projectileAnimLib = LoadLibrary(skilldata->get_ProjectileLib());
  behitAnimLib = LoadLibrary(skilldata->get_BehitLib());
}

void SkillStretch::Play(float) { PlayAttackAnimation(); }

void SkillStretch::PlayAttackAnimation() {
  if (!skilldata || !skillOwner) return;
  if (!CanPlay(attackAnimLib, skilldata->get_AttackAnim(), skilldata->get_AttackLib())) {
    skillOwner->OnDoAttackComplete();
    PlayProjectileAnimation();
    return;
  }
  PlaceSprite(attackAnimLib, skilldata->get_AttackAnim(), *skillOwner,
              As(&SkillStretch::AttackAnimationCompleteHandler));
  auto* me = Obj_MyselfPlayer::GetMe();
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(skilldata->get_Music(), static_cast<float>(me->battleSpeed));
  if (me->isGuideBattle) ShowSkillName();
}

void SkillStretch::AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  if (skillOwner) skillOwner->OnDoAttackComplete();
  PlayProjectileAnimation();
}

void SkillStretch::PlayBeHits() {
  // A hit may end the step; walk a copy.
  const auto targets = targetCards;
  for (BattleCard* target : targets) PlayBeHitAnimation(target);
}

void SkillStretch::PlayProjectileAnimation() {
  if (!skilldata || !CanPlay(projectileAnimLib, skilldata->get_ProjectileAnim(), skilldata->get_ProjectileLib())) {
    PlayBeHits();
    return;
  }
  flySprites->clear();
  behitSprites->clear();
  const auto owner = LocalOf(*skillOwner);
  const auto& clip = skilldata->get_ProjectileAnim();
  std::weak_ptr<Skill> self = weak_from_this();
  const auto targets = targetCards;
  for (BattleCard* target : targets) {
    if (!target->cardObject) {
      // Nothing to stretch to: the target is hit at once, so that the step still ends.
      eng::Debug::LogWarning("target at " + std::to_string(target->SlotIndex()) + " is gone; no beam");
      HitAtOnce(target);
      continue;
    }
    auto go = eng::GameObject::Create(clip);
    go->transform()->SetParent(battleroot, false);
    go->transform()->SetLocalPosition({owner.x, owner.y, kBeamZ});
    go->transform()->SetLocalScale({1, 1, 1});
    const auto to = target->cardObject->transform()->localPosition();
    const float dx = to.x - owner.x;
    const float dy = to.y - owner.y;
    auto sprite = tk2dAnimatedSprite::AddComponent(go, projectileAnimLib, projectileAnimLib->GetClipIdByName(clip));
    Aim(sprite, AimAngle(dx, dy));
    sprite->animationCompleteDelegate.Add([self](eng::Ref<tk2dAnimatedSprite> s, int id) {
      if (auto skill = self.lock()) static_cast<SkillStretch&>(*skill).ProjectileAnimationCompleteHandler(s, id);
    });
    sprite->animationEventDelegate.Add([self](eng::Ref<tk2dAnimatedSprite> s, const tk2dSpriteAnimationClip* c,
                                              const tk2dSpriteAnimationFrame* f, int n) {
      if (auto skill = self.lock()) static_cast<SkillStretch&>(*skill).ProjectileAnimationEventHandler(s, c, f, n);
    });
    stretchDistance = std::sqrt(dx * dx + dy * dy);
    flySprites->emplace_back(sprite, target);
    sprite->Play(clip);
  }
}

void SkillStretch::ProjectileAnimationEventHandler(eng::Ref<tk2dAnimatedSprite> sprite,
                                                   const tk2dSpriteAnimationClip* clip, const tk2dSpriteAnimationFrame*,
                                                   int frameNum) {
  if (!clip) return;
  const auto frames = static_cast<double>(clip->frames.size());
  const int hitFrame = static_cast<int>(static_cast<double>(stretchDistance) * frames / kFullBeamLength);
  if (frameNum != hitFrame) return;
  sprite->Stop();
  EndBeam(sprite);
}

void SkillStretch::ProjectileAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndBeam(sprite); }

void SkillStretch::EndBeam(const eng::Ref<tk2dAnimatedSprite>& sprite) {
  BattleCard* target = nullptr;
  if (flySprites) {
    for (auto it = flySprites->begin(); it != flySprites->end(); ++it) {
      if (it->first != sprite) continue;
      target = it->second;
      flySprites->erase(it);
      break;
    }
  }
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  if (target) PlayBeHitAnimation(target);
}

void SkillStretch::PlayBeHitAnimation(BattleCard* target) {
  PlayHitStage(target, As(&SkillStretch::BeHitAnimationCompleteHandler));
}

void SkillStretch::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndHitStage(sprite); }

}  // namespace Games::LogicObject
