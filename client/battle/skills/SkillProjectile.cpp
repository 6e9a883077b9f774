/*
 * Stages a ranged attack in three steps, each started by the end of the one before: the attack
 * effect, the flights, the hits. iTween reports an arrival to effectRelay, whose script calls
 * OnProjectileFlyComplete here; flySprites pairs a projectile with its target, so the arrival
 * knows whom to hit. A step that cannot be played is passed over and the next one starts at once.
 * Init has to run after construction and before Play, once a shared_ptr owns the skill.
 */
#include "battle/skills/SkillProjectile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/field/BattleCard.h"
#include "battle/skills/AimAngle.h"
#include "battle/skills/SkillEffectScript.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "itween/iTween.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

namespace Games::LogicObject {

// Both lists are made here rather than in Init, which can return early, because
// PlayProjectileAnimation uses flySprites without a null check.
SkillProjectile::SkillProjectile(BattleCard* owner, int32_t id) : Skill(owner, id) {
  flySprites = std::make_unique<SpriteTargets>();
  behitSprites = std::make_unique<SpriteTargets>();
}

void SkillProjectile::Init() {
  InitTravelling();
  if (!skilldata) return;
  auto relay = eng::GameObject::FindWithTag(SkillEffectScript::RelayTag);
  if (!relay || !relay->GetComponent<SkillEffectScript>()) {
    eng::Debug::LogError("no projectile relay tagged " + std::string(SkillEffectScript::RelayTag) +
                         " in the scene; skill " + std::to_string(skillID) + " hits without flight");
    return;
  }
  if (!skillOwner || !skillOwner->cardObject) return;
  effectRelay = eng::Object::Instantiate(relay);
  if (!effectRelay) return;  // reported by the engine; the flight counts as missing
  effectRelay->transform()->SetParent(skillOwner->cardObject->transform(), false);
  // shared_from_this needs an existing shared_ptr, which is why this cannot run in the
  // constructor. The relay stores the skill weakly, so the two do not keep each other alive.
  effectRelay->GetComponent<SkillEffectScript>()->SetOwner(
      std::static_pointer_cast<SkillProjectile>(shared_from_this()));
}

void SkillProjectile::Play(float) { PlayAttackAnimation(); }

void SkillProjectile::PlayAttackAnimation() {
  if (!skilldata || !skillOwner) return;
  if (!CanPlay(attackAnimLib, skilldata->get_AttackAnim(), skilldata->get_AttackLib())) {
    skillOwner->OnDoAttackComplete();
    PlayProjectileAnimation();
  } else {
    auto sprite = PlaceSprite(attackAnimLib, skilldata->get_AttackAnim(), *skillOwner,
                              As(&SkillProjectile::AttackAnimationCompleteHandler));
    sprite->gameObject()->SetName(skilldata->get_AttackLib());
    std::vector<eng::Vector3> points;
    for (const BattleCard* target : targetCards) points.push_back(LocalOf(*target));
    // Sorting by x puts the leftmost target first and the rightmost last. The aim uses the
    // midpoint of these two alone: targets at (100, 700), (300, 800) and (500, 700) give (300,
    // 700), and an owner at (300, 200) then passes (0, 500) to AimAngle. Without targets the angle
    // stays 0.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    const auto owner = LocalOf(*skillOwner);
    float angle = 0.0f;
    if (!points.empty()) {
      const float x = std::fabs((points.front().x + points.back().x) / 2.0f);
      const float y = std::fabs((points.front().y + points.back().y) / 2.0f);
      angle = AimAngle(x - owner.x, y - owner.y);
    }
    Aim(sprite, angle);
  }
  PlayAttackCues();
}

void SkillProjectile::AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  EndAttackStage(sprite);
  PlayProjectileAnimation();
}

void SkillProjectile::PlayProjectileAnimation() {
  if (!skilldata || !CanPlay(projectileAnimLib, skilldata->get_ProjectileAnim(), skilldata->get_ProjectileLib())) {
    PlayHitStages(As(&SkillProjectile::BeHitAnimationCompleteHandler));
    return;
  }
  if (!effectRelay) {
    eng::Debug::LogError("skill " + std::to_string(skillID) + " has no relay; the hits follow at once");
    PlayHitStages(As(&SkillProjectile::BeHitAnimationCompleteHandler));
    return;
  }
  // The table value is in milliseconds: 750 becomes 0.75 s. Zero is kept as it is; a negative
  // value is replaced by the fallback.
  float flyTime = static_cast<float>(skilldata->get_FlyTime()) / 1000.0f;
  if (flyTime < 0.0f) {
    eng::Debug::LogWarning("FlyTime " + std::to_string(skilldata->get_FlyTime()) + " of skill " +
                           std::to_string(skillID) + " is negative; flying 0.5 s");
    flyTime = kFallbackFlyTime;
  }
  flySprites->clear();
  const auto targets = targetCards;
  for (BattleCard* target : targets) {
    auto sprite = AimTravelSprite(target, "projectile");
    if (!sprite) continue;
    const auto go = sprite->gameObject();
    sprite->Play(skilldata->get_ProjectileAnim());
    const auto world = target->cardObject->transform()->position();
    iTween::Args args;
    args.time = flyTime;
    args.x = world.x;
    args.y = world.y;
    args.looptype = iTween::LoopType::none;
    args.easetype = iTween::EaseType::linear;
    args.oncomplete = std::string(SkillEffectScript::OnProjectileFlyCompleteMessage);
    args.oncompletetarget = effectRelay;
    args.oncompleteparams = go;
    // The pair is recorded before the tween starts, so that an arrival, however early, finds its
    // target.
    flySprites->emplace_back(sprite, target);
    iTween::MoveTo(go, args);
  }
}

void SkillProjectile::OnProjectileFlyComplete(eng::Ref<eng::GameObject> projectile) {
  iTween::Stop(projectile);
  // The target is looked up through the sprite component, so this comes before the projectile is
  // destroyed. A null result means no hit is played for this arrival.
  BattleCard* target = TakeFlyTarget(projectile->GetComponent<tk2dAnimatedSprite>());
  eng::Object::Destroy(projectile);
  if (target) PlayBeHitAnimation(target);
}

void SkillProjectile::PlayBeHitAnimation(BattleCard* target) {
  PlayHitStage(target, As(&SkillProjectile::BeHitAnimationCompleteHandler));
}

void SkillProjectile::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndHitStage(sprite); }

}  // namespace Games::LogicObject
