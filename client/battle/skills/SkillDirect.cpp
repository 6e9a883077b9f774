/*
 * Plays a two-step attack: an effect placed at the owner, then hit effects on the targets. The end
 * of the attack clip calls AttackAnimationCompleteHandler, which closes the attack stage and
 * starts the hits; a hit clip's end goes to EndHitStage. With no playable attack clip, the hits
 * start at once.
 */
#include "battle/skills/SkillDirect.h"

#include "battle/field/BattleCard.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"

namespace Games::LogicObject {

SkillDirect::SkillDirect(BattleCard* owner, int32_t id) : Skill(owner, id) { Init(); }

// Runs inside the constructor, before a shared_ptr owns the skill, so shared_from_this cannot be
// used here.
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
    PlayHitStages(As(&SkillDirect::BeHitAnimationCompleteHandler));
    return;
  }
  PlaceSprite(attackAnimLib, skilldata->get_AttackAnim(), *skillOwner,
              As(&SkillDirect::AttackAnimationCompleteHandler));
  PlayAttackCues();
}

void SkillDirect::AttackAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) {
  EndAttackStage(sprite);
  if (behitSprites) behitSprites->clear();
  PlayHitStages(As(&SkillDirect::BeHitAnimationCompleteHandler));
}

void SkillDirect::PlayBeHitAnimation(BattleCard* target) {
  PlayHitStage(target, As(&SkillDirect::BeHitAnimationCompleteHandler));
}

void SkillDirect::BeHitAnimationCompleteHandler(eng::Ref<tk2dAnimatedSprite> sprite, int) { EndHitStage(sprite); }

}  // namespace Games::LogicObject
