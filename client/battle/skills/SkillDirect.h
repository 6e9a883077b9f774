#pragma once
#include "battle/skills/Skill.h"

namespace Games::LogicObject {

// The direct kind: an attack effect at the owner, then a hit effect on every target.
class SkillDirect : public Skill {
 public:
  SkillDirect(BattleCard* owner, int32_t id);

  void Init();
  void Play(float) override;
  void PlayAttackAnimation();
  void AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  void PlayBeHitAnimation(BattleCard* target);
  void BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
};

}  // namespace Games::LogicObject
