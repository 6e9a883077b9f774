#pragma once
#include "battle/skills/Skill.h"
#include "engine/GameObject.h"

namespace Games::LogicObject {

// The projectile kind: an attack effect aimed at the middle of the targets, then one
// projectile per target flying straight to it (FlyTime), the hit effect on arrival. Without
// the scene's relay template the flight counts as missing art: the hits follow at once.
class SkillProjectile : public Skill {
 public:
  // Fly time for a negative FlyTime.
  static constexpr float kFallbackFlyTime = 0.5f;

  // This skill's copy of the scene's relay, under the owner's card.
  eng::Ref<eng::GameObject> effectRelay;

  SkillProjectile(BattleCard* owner, int32_t id);

  // After construction, once the skill is shared: the libraries and the relay copy.
  void Init();
  void Play(float) override;
  void PlayAttackAnimation();
  void AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  void PlayProjectileAnimation();
  void OnProjectileFlyComplete(eng::Ref<eng::GameObject> projectile);
  void PlayBeHitAnimation(BattleCard* target);
  void BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
};

}  // namespace Games::LogicObject
