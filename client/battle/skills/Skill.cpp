/*
 * Supplies the building blocks of a card's attack show: display data, effect sprites, aiming and
 * the hits on the targets. SetTarget stores the action's bag, and the hit stages look each
 * target's hit up in it through BagOf. Sprites report their end through a callback, and
 * EndAttackStage and EndHitStage then tell the owner that its stage is over. Where art cannot
 * play, HitAtOnce takes the place of the sprite so that the owner is still released. InitCommon or
 * InitTravelling must run first, since skilldata and battleroot come from there.
 */
#include "battle/skills/Skill.h"

#include <string>

#include "battle/ActionBag.h"
#include "battle/BattleArtPaths.h"
#include "battle/field/BattleCard.h"
#include "battle/skills/AimAngle.h"
#include "core/roots/AudioManager.h"
#include "engine/Animation.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "tables/TableManager.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

namespace Games::LogicObject {

namespace {
// Effects take only x and y from a card; this fixed depth replaces its z.
constexpr float kEffectZ = -30.0f;
constexpr eng::Vector3 kNamePosition{0, 20, -40};
constexpr eng::Vector3 kNameScale{2, 2, 1};
}  // namespace

// The skill row leads to the display row through its effect id; a missing skill row is logged as
// row -1. battleroot is the parent of the owner's card, so the local positions LocalOf returns for
// cards under that same parent can be used for effects unchanged.
bool Skill::InitCommon() {
  const auto* row = TableManager::GetSkillByID(skillID);
  skilldata = row ? TableManager::GetSkillDisplayByID(row->get_Effect()) : nullptr;
  if (skillOwner && skillOwner->cardObject) battleroot = skillOwner->cardObject->transform()->parent();
  if (!skilldata) {
    eng::Debug::LogError("Table file " + QvGame::Table::Tab_SkillDisplay::GetInstanceFile() + " has no row " +
                         std::to_string(row ? row->get_Effect() : -1) + ", the display of skill " +
                         std::to_string(skillID) + "; its hits land without their show");
    return false;
  }
  return true;
}

void Skill::InitTravelling() {
  if (!InitCommon()) return;
  attackAnimLib = LoadLibrary(skilldata->get_AttackLib());
  projectileAnimLib = LoadLibrary(skilldata->get_ProjectileLib());
  behitAnimLib = LoadLibrary(skilldata->get_BehitLib());
}

// The result is not checked here; CanPlay turns a missing library into an error line when the
// stage is due.
std::shared_ptr<const tk2dSpriteAnimation> Skill::LoadLibrary(std::string_view name) {
  return eng::Resources::Load<tk2dSpriteAnimation>(std::string(BattleArtPaths::SkillAnimPathPrefix) +
                                                   std::string(name));
}

// Ask this before CreateSprite, which uses the library without a null check.
bool Skill::CanPlay(const std::shared_ptr<const tk2dSpriteAnimation>& lib, std::string_view clip,
                    std::string_view libName) {
  const auto found = lib ? lib->GetClipById(lib->GetClipIdByName(clip)) : nullptr;
  if (!found) {
    eng::Debug::LogError("no clip '" + std::string(clip) + "' in library '" + std::string(libName) + "'");
    return false;
  }
  // A looping clip never ends, and the stage waits for its end.
  if (found->wrapMode == tk2dSpriteAnimationClip::WrapMode::Loop) {
    eng::Debug::LogError("clip '" + std::string(clip) + "' in library '" + std::string(libName) + "' loops");
    return false;
  }
  return true;
}

// Replaces the previous targets. Cards with state 1 stay in the bag but not in targetCards: of
// three cards with one dead, two are kept and the result is true. A null bag, or one with only
// dead cards, gives false.
bool Skill::SetTarget(const std::shared_ptr<ActionBag>& bag) {
  targetCards.clear();
  targetBags = bag;
  if (bag) {
    for (const auto& [card, hit] : bag->beHitBags) {
      if (card->state == 1) {
        eng::Debug::LogWarning("dead target at " + std::to_string(card->SlotIndex()) + " skipped");
        continue;
      }
      targetCards.push_back(card.get());
    }
  }
  return !targetCards.empty();
}

// Finds the card by identity. The result points into the bag, so callers that go on to apply a hit
// copy it first.
const BeHitBag* Skill::BagOf(const BattleCard* target) const {
  if (!targetBags) return nullptr;
  for (const auto& [card, hit] : targetBags->beHitBags)
    if (card.get() == target) return &hit;
  return nullptr;
}

eng::Vector3 Skill::LocalOf(const BattleCard& card) {
  return card.cardObject ? card.cardObject->transform()->localPosition() : eng::Vector3{};
}

eng::Ref<tk2dAnimatedSprite> Skill::CreateSprite(const std::shared_ptr<const tk2dSpriteAnimation>& lib,
                                                 std::string_view clip, const eng::Vector3& at) const {
  auto go = eng::GameObject::Create(std::string(clip));
  go->transform()->SetParent(battleroot, false);
  go->transform()->SetLocalPosition({at.x, at.y, kEffectZ});
  go->transform()->SetLocalScale({1, 1, 1});
  return tk2dAnimatedSprite::AddComponent(go, lib, lib->GetClipIdByName(clip));
}

eng::Ref<tk2dAnimatedSprite> Skill::PlaceSprite(const std::shared_ptr<const tk2dSpriteAnimation>& lib,
                                                std::string_view clip, const BattleCard& at,
                                                void (Skill::*done)(eng::Ref<tk2dAnimatedSprite>, int)) {
  auto sprite = CreateSprite(lib, clip, LocalOf(at));
  // The sprite may outlive the skill, so its callback holds only a weak reference and does nothing
  // once the skill is gone. This needs the skill to be owned by a shared_ptr; otherwise the lock
  // fails and `done` never runs.
  std::weak_ptr<Skill> self = weak_from_this();
  sprite->animationCompleteDelegate.Add([self, done](eng::Ref<tk2dAnimatedSprite> s, int clipId) {
    if (auto skill = self.lock()) ((*skill).*done)(std::move(s), clipId);
  });
  sprite->Play(clip);
  return sprite;
}

// Reads skilldata unchecked, so it may be called only after a successful init.
void Skill::PlayAttackCues() {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (auto audio = AudioManager::get_Instance())
    audio->PlayEffectSound(skilldata->get_Music(), static_cast<float>(me->battleSpeed));
  if (me->isGuideBattle) ShowSkillName();
}

void Skill::EndAttackStage(const eng::Ref<tk2dAnimatedSprite>& sprite) {
  if (sprite) eng::Object::Destroy(sprite->gameObject());
  if (skillOwner) skillOwner->OnDoAttackComplete();
}

// Expects an owner, and a projectile clip that has already passed CanPlay. With the owner at (0,
// -100) and the target at (0, 100) the direction is (0, 200) and the aim angle 0.
eng::Ref<tk2dAnimatedSprite> Skill::AimTravelSprite(BattleCard* target, std::string_view travelName) {
  if (!target->cardObject) {
    eng::Debug::LogWarning("target at " + std::to_string(target->SlotIndex()) + " is gone; no " +
                           std::string(travelName));
    HitAtOnce(target);
    return {};
  }
  const auto owner = LocalOf(*skillOwner);
  const auto to = LocalOf(*target);
  auto sprite = CreateSprite(projectileAnimLib, skilldata->get_ProjectileAnim(), owner);
  Aim(sprite, AimAngle(to.x - owner.x, to.y - owner.y));
  return sprite;
}

// The pair is removed as it is found, so each sprite yields its target once and a second call
// gives null.
BattleCard* Skill::TakeFlyTarget(const eng::Ref<tk2dAnimatedSprite>& sprite) {
  if (!flySprites) return nullptr;
  for (auto it = flySprites->begin(); it != flySprites->end(); ++it) {
    if (it->first != sprite) continue;
    BattleCard* target = it->second;
    flySprites->erase(it);
    return target;
  }
  return nullptr;
}

void Skill::ShowSkillName() {
  if (!skilldata || !skillOwner || !skillOwner->cardObject) return;
  const std::string& name = skilldata->get_SkillName();
  if (name.empty() || name == NoneMarkerText) return;
  auto banner = eng::Object::Instantiate(eng::Resources::Load(SkillNamePrefabPath));
  if (!banner) {
    eng::Debug::LogError("no skill name banner " + std::string(SkillNamePrefabPath));
    return;
  }
  // As a child of the card, the banner moves along with it.
  banner->transform()->SetParent(skillOwner->cardObject->transform(), false);
  banner->transform()->SetLocalPosition(kNamePosition);
  banner->transform()->SetLocalScale(kNameScale);
  for (const auto& sprite : banner->GetComponentsInChildren<UISprite>(true)) {
    if (sprite->gameObject()->name() != SkillNameSpriteChild) continue;
    // The skill's name is used as a sprite name, so the banner shows a picture and not text;
    // MakePixelPerfect then fits the widget to that picture's size.
    sprite->SetSpriteName(name);
    sprite->MakePixelPerfect();
  }
  if (auto anim = banner->GetComponent<eng::Animation>()) anim->Play();
}

void Skill::HitAtOnce(BattleCard* target) {
  if (const BeHitBag* bag = BagOf(target)) {
    // Copied because a hit may end the step, and with it the bag this points into.
    const BeHitBag hit = *bag;
    target->AnimateBeHit(hit);
    target->ShowHitValue(hit, false);
    target->OnHit(hit);
  }
  // Tested after the hit, since Destroy sets skillOwner to null when the step ends.
  if (skillOwner) skillOwner->isAttacking = false;
}

void Skill::PlayHitStage(BattleCard* target, Handler done) {
  if (!target) {
    eng::Debug::LogError("skill " + std::to_string(skillID) + " has no target to hit");
    return;
  }
  const BeHitBag* bag = BagOf(target);
  if (!bag) return;
  const BeHitBag hit = *bag;
  if (!skilldata || !CanPlay(behitAnimLib, skilldata->get_BehitAnim(), skilldata->get_BehitLib())) {
    HitAtOnce(target);
    return;
  }
  auto sprite = PlaceSprite(behitAnimLib, skilldata->get_BehitAnim(), *target, done);
  // EndHitStage finds the target to hit through this pair, so a kind using this stage must have
  // created behitSprites.
  if (behitSprites) behitSprites->emplace_back(sprite, target);
  // Motion and numbers start together with the sprite; OnHit waits for its end.
  target->AnimateBeHit(hit);
  target->ShowHitValue(hit, false);
}

void Skill::PlayHitStages(Handler done) {
  const auto targets = targetCards;
  for (BattleCard* target : targets) PlayHitStage(target, done);
}

void Skill::EndHitStage(const eng::Ref<tk2dAnimatedSprite>& sprite) {
  if (sprite && behitSprites) {
    for (auto it = behitSprites->begin(); it != behitSprites->end(); ++it) {
      if (it->first != sprite) continue;
      BattleCard* target = it->second;
      // Erased before OnHit, which may end the step and reset behitSprites; the break then leaves
      // the loop without touching the iterator again.
      behitSprites->erase(it);
      if (const BeHitBag* bag = BagOf(target)) target->OnHit(*bag);
      break;
    }
    eng::Object::Destroy(sprite->gameObject());
  }
  if (skillOwner) skillOwner->isAttacking = false;
}

void Skill::Aim(const eng::Ref<tk2dAnimatedSprite>& sprite, float angle) const {
  // Camp 1 art is flipped and turned back by half a circle. A target straight below gives -180,
  // which becomes -360: the sprite stays unrotated and the flip alone makes it point down.
  if (skillOwner && skillOwner->camp == 1) {
    sprite->FlipY();
    angle -= 180.0f;
  }
  sprite->transform()->SetLocalRotation(eng::Quaternion::AngleAxis(angle, eng::Vector3::forward()));
}

// Callbacks that arrive later find no owner and no target pairs, so they apply no hit. The
// libraries are released before UnloadUnusedAssets, which frees only what nothing refers to any
// more.
void Skill::Destroy() {
  skillOwner = nullptr;
  targetCards.clear();
  targetBags.reset();
  attackAnimLib.reset();
  projectileAnimLib.reset();
  behitAnimLib.reset();
  battleroot = {};
  flySprites.reset();
  behitSprites.reset();
  eng::Resources::UnloadUnusedAssets();
}

}  // namespace Games::LogicObject
