#pragma once
#include <memory>
#include <string_view>

#include "battle/skills/Skill.h"
#include "engine/GameObject.h"

namespace eng {
class Asset;
}

namespace Games::LogicObject {

// The combined kind: the portrait sequence of both cards at the screen's centre, then one
// large hit effect on the defending half that hits every target at once while the camera
// shakes. A portrait template that is missing or whose sequence would never report its end
// counts as a missing attack stage; without the shake object it plays without shaking.
class SkillCombine : public Skill {
 public:
  static constexpr std::string_view HeTiPrefabPath = "Battle/HeTi";
  static constexpr std::string_view ShakeTargetName = "BattleShakeCamera";
  static constexpr std::string_view StartShakeMessage = "StartShake";
  static constexpr std::string_view StopShakeMessage = "StopShake";
  static constexpr eng::Vector3 kPortraitPosition{384, 512, -70};
  static constexpr float kHitX = 384.0f;
  // The hit lands on the half of the side that is hit.
  static constexpr float kOwnHalfY = 256.0f;
  static constexpr float kEnemyHalfY = 768.0f;
  static constexpr float kHitZ = -30.0f;
  static constexpr float kHitScale = 2.0f;
  static constexpr float kPortraitRemoveDelay = 0.01f;

  std::shared_ptr<eng::Asset> heTiPrefab;
  eng::Ref<eng::GameObject> shakeTarget;
  // The partner's template of the step being played; the card writes it before Play.
  int32_t loverTempID = -1;

  SkillCombine(BattleCard* owner, int32_t id);

  void Init();
  void Play(float) override;
  void PlayAttackAnimation();
  void AttackAnimationCompleteHandler(eng::Ref<eng::GameObject> portrait);
  void PlayBeHitAnimation();
  void BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int clipId);
  void AddAnchor(eng::Ref<eng::GameObject>) {}

 private:
  void Shake(std::string_view message) const;
};

}  // namespace Games::LogicObject
