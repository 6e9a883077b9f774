#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

class tk2dAnimatedSprite;
class tk2dSpriteAnimation;

namespace QvGame::Table {
class Tab_SkillDisplay;
}

namespace Games::LogicObject {

class ActionBag;
class BattleCard;
class BeHitBag;

// The visual play of one attack of a card: the stages every kind shares (targets, effect
// sprites, the name banner). The numbers come from the log; a skill only hands each target
// its bag at the right moment. Owned by SkillManager; main thread only.
class Skill : public std::enable_shared_from_this<Skill> {
 public:
  static constexpr std::string_view NoneMarkerText = "none";
  static constexpr std::string_view SkillNamePrefabPath = "Battle/SkillName";
  static constexpr std::string_view SkillNameSpriteChild = "Name";

  using SpriteTargets = std::vector<std::pair<eng::Ref<tk2dAnimatedSprite>, BattleCard*>>;

  std::vector<BattleCard*> targetCards;
  // The action's own target dictionary (shared, not copied).
  std::shared_ptr<ActionBag> targetBags;
  std::unique_ptr<SpriteTargets> flySprites;
  std::unique_ptr<SpriteTargets> behitSprites;
  BattleCard* skillOwner = nullptr;
  std::shared_ptr<const tk2dSpriteAnimation> attackAnimLib;
  std::shared_ptr<const tk2dSpriteAnimation> projectileAnimLib;
  std::shared_ptr<const tk2dSpriteAnimation> behitAnimLib;
  eng::Ref<eng::Transform> battleroot;
  const QvGame::Table::Tab_SkillDisplay* skilldata = nullptr;
  int32_t skillID = 0;

  Skill(BattleCard* owner, int32_t id) : skillOwner(owner), skillID(id) {}
  virtual ~Skill() = default;
  Skill(const Skill&) = delete;
  Skill& operator=(const Skill&) = delete;

  // Takes the action's targets; true when at least one of them is alive.
  bool SetTarget(const std::shared_ptr<ActionBag>& bag);
  virtual void Play(float) {}
  // The skill's name over its owner (tutorial fight).
  void ShowSkillName();
  void Destroy();

 protected:
  // The Skill and SkillDisplay rows and the owner's parent; false (error line) without a
  // SkillDisplay row.
  bool InitCommon();
  static std::shared_ptr<const tk2dSpriteAnimation> LoadLibrary(std::string_view name);
  // Where a card stands in its parent; the origin when its object is gone.
  static eng::Vector3 LocalOf(const BattleCard& card);
  // A stage plays only when its library holds its clip and the clip ends (a looping clip
  // would hold the step for ever); otherwise an error line.
  static bool CanPlay(const std::shared_ptr<const tk2dSpriteAnimation>& lib, std::string_view clip,
                      std::string_view libName);
  // An effect sprite of the clip under battleroot at the local point, not yet playing.
  eng::Ref<tk2dAnimatedSprite> CreateSprite(const std::shared_ptr<const tk2dSpriteAnimation>& lib,
                                            std::string_view clip, const eng::Vector3& at) const;
  // An effect sprite playing the clip at the card; `done` runs when it ends.
  eng::Ref<tk2dAnimatedSprite> PlaceSprite(const std::shared_ptr<const tk2dSpriteAnimation>& lib, std::string_view clip,
                                           const BattleCard& at,
                                           void (Skill::*done)(eng::Ref<tk2dAnimatedSprite>, int));
  // InitCommon, then the three libraries of the travelling kinds; skilldata stays null (error
  // line) without a SkillDisplay row.
  void InitTravelling();
  // What starts with a played attack effect: its sound at the replay speed and, in the tutorial
  // fight, the name banner.
  void PlayAttackCues();
  // The end of the attack effect: its sprite gone and the owner's attack stage over.
  void EndAttackStage(const eng::Ref<tk2dAnimatedSprite>& sprite);
  // A projectile or beam at the owner, turned toward the target and not yet playing; none when
  // the target's object is gone, which is then hit at once so that the step still ends.
  eng::Ref<tk2dAnimatedSprite> AimTravelSprite(BattleCard* target, std::string_view travelName);
  // The target a travelling sprite was sent to, taken out of flySprites; null when unknown.
  BattleCard* TakeFlyTarget(const eng::Ref<tk2dAnimatedSprite>& sprite);
  const BeHitBag* BagOf(const BattleCard* target) const;

  // The completion handlers of the kinds, as the member type PlaceSprite takes.
  using Handler = void (Skill::*)(eng::Ref<tk2dAnimatedSprite>, int);
  template <class Kind>
  static Handler As(void (Kind::*handler)(eng::Ref<tk2dAnimatedSprite>, int)) {
    return static_cast<Handler>(handler);
  }
  // The hit stage of every kind: a hit sprite on the target whose end applies the hit, or,
  // without the hit art, the hit at once.
  void PlayHitStage(BattleCard* target, Handler done);
  // The hit stage of every target in order, over a copy: a hit may end the step.
  void PlayHitStages(Handler done);
  // The end of a hit sprite: its target's hit applied, the sprite gone, the owner's attack
  // over.
  void EndHitStage(const eng::Ref<tk2dAnimatedSprite>& sprite);
  // The hit's motion, numbers and effect at once, as when the hit art is missing.
  void HitAtOnce(BattleCard* target);
  // Turns a travelling or aimed sprite by the aim angle, mirrored for an enemy owner.
  void Aim(const eng::Ref<tk2dAnimatedSprite>& sprite, float angle) const;
};

}  // namespace Games::LogicObject
