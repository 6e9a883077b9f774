#pragma once
#include "battle/skills/Skill.h"

struct tk2dSpriteAnimationClip;
struct tk2dSpriteAnimationFrame;

namespace Games::LogicObject {

// The stretch kind: an attack effect, then one beam per target turned toward it; the beam's
// clip covers kFullBeamLength, so the hit starts on the flagged frame at which it reaches
// the target's distance, or at the clip's end when it never does.
class SkillStretch : public Skill {
 public:
  static constexpr double kFullBeamLength = 870.0;

  // Distance from the owner to the target of the beam started last: every beam of one play
  // computes its hit frame from it.
  float stretchDistance = 0.0f;

  SkillStretch(BattleCard* owner, int32_t id);

  void Init();
  void Play(float) override;
  void PlayAttackAnimation();
  void AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  void PlayProjectileAnimation();
  void ProjectileAnimationEventHandler(eng::Ref<tk2dAnimatedSprite> sprite, const tk2dSpriteAnimationClip* clip,
                                       const tk2dSpriteAnimationFrame* frame, int frameNum);
  void ProjectileAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  void PlayBeHitAnimation(BattleCard* target);
  void BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);

 private:
  // Ends a beam: its target's hit stage starts and the beam goes.
  void EndBeam(const eng::Ref<tk2dAnimatedSprite>& sprite);
};

}  // namespace Games::LogicObject
