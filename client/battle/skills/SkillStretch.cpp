/*
 * Stages an attack whose beams reach out to their targets. When the attack clip ends, or at once
 * if it cannot be played, PlayProjectileAnimation starts one beam per target and records the pair
 * in flySprites. A beam ends either at the frame event matching the target's distance or at the
 * end of its clip; both ways meet in EndBeam, which starts that target's hit. Without a playable
 * beam clip the hits follow directly.
 */
#include "battle/skills/SkillStretch.h"

#include <cmath>
#include <string>

#include "battle/field/BattleCard.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

namespace Games::LogicObject {

SkillStretch::SkillStretch(BattleCard* owner, int32_t id) : Skill(owner, id) {
  flySprites = std::make_unique<SpriteTargets>();
  behitSprites = std::make_unique<SpriteTargets>();
}

void SkillStretch::Init() { InitTravelling(); }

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
  PlayAttackCues();
}

void SkillStretch::AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  EndAttackStage(sprite);
  PlayProjectileAnimation();
}

void SkillStretch::PlayProjectileAnimation() {
  if (!skilldata || !CanPlay(projectileAnimLib, skilldata->get_ProjectileAnim(), skilldata->get_ProjectileLib())) {
    PlayHitStages(As(&SkillStretch::BeHitAnimationCompleteHandler));
    return;
  }
  flySprites->clear();
  behitSprites->clear();
  const auto& clip = skilldata->get_ProjectileAnim();
  // The delegates hold the skill weakly: a beam that outlives its skill then does nothing, and the
  // sprite does not keep the skill alive.
  std::weak_ptr<Skill> self = weak_from_this();
  const auto targets = targetCards;
  for (BattleCard* target : targets) {
    auto sprite = AimTravelSprite(target, "beam");
    if (!sprite) continue;
    sprite->animationCompleteDelegate.Add([self](eng::Ref<tk2dAnimatedSprite> s, int id) {
      if (auto skill = self.lock()) static_cast<SkillStretch&>(*skill).ProjectileAnimationCompleteHandler(s, id);
    });
    sprite->animationEventDelegate.Add([self](eng::Ref<tk2dAnimatedSprite> s, const tk2dSpriteAnimationClip* c,
                                              const tk2dSpriteAnimationFrame* f, int n) {
      if (auto skill = self.lock()) static_cast<SkillStretch&>(*skill).ProjectileAnimationEventHandler(s, c, f, n);
    });
    const auto owner = LocalOf(*skillOwner);
    const auto to = LocalOf(*target);
    const float dx = to.x - owner.x;
    const float dy = to.y - owner.y;
    stretchDistance = std::sqrt(dx * dx + dy * dy);
    // Recorded before Play, so that a callback raised as soon as the clip starts can already find
    // its target.
    flySprites->emplace_back(sprite, target);
    sprite->Play(clip);
  }
}

void SkillStretch::ProjectileAnimationEventHandler(eng::Ref<tk2dAnimatedSprite> sprite,
                                                   const tk2dSpriteAnimationClip* clip, const tk2dSpriteAnimationFrame*,
                                                   int frameNum) {
  if (!clip) return;
  const auto frames = static_cast<double>(clip->frames.size());
  // The distance is scaled to a frame number and truncated. With a 10-frame clip, a target 435
  // away gives 435 * 10 / 870 = 5, and one 500 away gives 5.74, so also 5. The comparison is
  // exact, so the beam is cut short only if that very frame raises an event.
  const int hitFrame = static_cast<int>(static_cast<double>(stretchDistance) * frames / kFullBeamLength);
  if (frameNum != hitFrame) return;
  sprite->Stop();
  EndBeam(sprite);
}

void SkillStretch::ProjectileAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndBeam(sprite); }

void SkillStretch::EndBeam(const eng::Ref<tk2dAnimatedSprite>& sprite) {
  // The target is taken out while the sprite still exists, since the sprite is the key to its
  // pair. If no target comes back, the beam is removed without a hit.
  BattleCard* target = TakeFlyTarget(sprite);
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  if (target) PlayBeHitAnimation(target);
}

void SkillStretch::PlayBeHitAnimation(BattleCard* target) {
  PlayHitStage(target, As(&SkillStretch::BeHitAnimationCompleteHandler));
}

void SkillStretch::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndHitStage(sprite); }

}  // namespace Games::LogicObject
