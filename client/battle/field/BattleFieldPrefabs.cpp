/*
 * Builds the battlefield's prefabs in code. Each Build function gets a PrefabBuilder, makes a root
 * object with its children and components, and fills the fields the widgets read later; Register
 * hands these functions to the prefab registry under their paths. The card's tweens are created
 * disabled, and CardBattle starts them when it needs them. Clip names, child names and the finish
 * message are the links to the code that uses the prefabs, so they have to match on both sides.
 */
#include "battle/field/BattleFieldPrefabs.h"

#include <string>

#include "battle/BattleStandInAssets.h"
#include "battle/field/BattleCard.h"
#include "battle/field/CardBattle.h"
#include "battle/field/DraggableCard.h"
#include "battle/field/HeTi.h"
#include "battle/field/Tomb.h"
#include "battle/replay/BattleHudPrefabs.h"
#include "battle/skills/Skill.h"
#include "battle/skills/SkillCombine.h"
#include "core/roots/CardLarge.h"
#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "engine/Resources.h"
#include "ngui/TweenAlpha.h"
#include "ngui/TweenPosition.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dSpriteAnimation.h"

namespace {

using Games::LogicObject::BattleCard;

// Fills in the name, the length and a single run; the last member stays empty.
eng::AnimationClip Clip(std::string_view name, float seconds) {
  return eng::AnimationClip{std::string(name), seconds, eng::WrapMode::Once, {}};
}

// Returns the component and not the child object, so callers reach the object through
// gameObject().
template <class W>
eng::Ref<W> Widget(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string name) {
  return b.Child(parent, std::move(name))->AddComponent<W>();
}

// A tween of the card on game time, idle until the widget starts it.
template <class T>
eng::Ref<T> Tween(const eng::Ref<eng::GameObject>& go, float seconds) {
  auto tween = go->AddComponent<T>();
  tween->ignoreTimeScale = false;
  tween->duration = seconds;
  tween->SetEnabled(false);
  return tween;
}

// The tween has to sit on the widget's own object, because CardBattle::Fade looks for it there and
// skips a widget without one. Its from and to are not set here, as Fade writes them on each run.
// Returning the widget lets a caller store it in the same statement.
eng::Ref<UIWidget> Faded(eng::Ref<UIWidget> widget) {
  Tween<TweenAlpha>(widget->gameObject(), CardBattle::kFadeSeconds);
  return widget;
}

void BuildCard(eng::PrefabBuilder& b) {
  auto root = b.Root("CardBattle");
  root->AddComponent<eng::BoxCollider>();
  auto widget = root->AddComponent<CardBattle>();
  root->AddComponent<DraggableCard>();
  auto picture = root->AddComponent<CardLarge>();
  picture->bodyTexture = b.Child(root, "Body")->AddComponent<UITexture>();
  picture->frameSprite = b.Child(root, "Frame")->AddComponent<UISprite>();
  picture->elementSprite = b.Child(root, "Element")->AddComponent<UISprite>();
  // The three parts of the picture double as fade targets, with the shade as the fourth.
  // CardBattle::Fade walks exactly these four fields, so another part of the card would not fade
  // with it unless it is added there too.
  widget->fadeWidget1 = Faded(picture->bodyTexture);
  widget->fadeWidget2 = Faded(picture->frameSprite);
  widget->fadeWidget3 = Faded(picture->elementSprite);
  widget->fadeWidget4 = Faded(Widget<UISprite>(b, root, "Shade"));
  widget->infoLabel = Widget<UILabel>(b, root, "Info");

  auto skeleton = Widget<UISprite>(b, root, "Skeleton");
  // Rise and fade share one duration, so the ghost reaches its full 40 units just as its alpha
  // reaches 0, after 0.4 s.
  auto rise = Tween<TweenPosition>(skeleton->gameObject(), BattleFieldPrefabs::kSkeletonSeconds);
  rise->to = {0, BattleFieldPrefabs::kSkeletonRise, 0};
  auto vanish = Tween<TweenAlpha>(skeleton->gameObject(), BattleFieldPrefabs::kSkeletonSeconds);
  vanish->from = 1.0f;
  vanish->to = 0.0f;
  // One of the two reports the end, once per death.
  vanish->eventReceiver = root;
  // The receiver is the root because CardBattle sits there, and its message table maps this name
  // to OnTweenFinished. The tweens made by Faded get no receiver here, so the end of the card's
  // own fade is not reported.
  vanish->callWhenFinished = std::string(CardBattle::OnTweenFinishedMessage);
  widget->skeleton = skeleton;
  widget->tomb = Widget<UISprite>(b, root, "Tomb");
  widget->tomb->gameObject()->AddComponent<Tomb>();
  // The marks of a dead card are part of its overlay and go with it.
  widget->angleObject = b.Child(root, "Angle");
  widget->deadMark = Widget<UISprite>(b, widget->angleObject, "DeadMark");
  // Each direction takes the full 0.5 s, so the mark goes from 1.0 down to 0.3 and back once a
  // second.
  auto blink = Tween<TweenAlpha>(widget->deadMark->gameObject(), BattleFieldPrefabs::kDeadMarkBlinkSeconds);
  blink->style = UITweener::Style::PingPong;
  blink->from = 1.0f;
  blink->to = 0.3f;
  widget->reviveHint = Widget<UISprite>(b, widget->angleObject, "ReviveHint");
  // CardBattle::ShowBox picks one of these three by the type of the drop bag. A field left empty
  // makes it log an error and show no drop.
  widget->cardDropPrefab = eng::Resources::Load(BattleHudPrefabs::DropCardPath);
  widget->itemDropPrefab = eng::Resources::Load(BattleHudPrefabs::DropItemPath);
  widget->moneyDropPrefab = eng::Resources::Load(BattleHudPrefabs::DropMoneyPath);
  auto fly = b.Child(root, "FlyEffect");
  const auto flyLib = eng::Resources::Load<tk2dSpriteAnimation>(BattleStandInAssets::FlyLibraryPath);
  // Without the library the clip id becomes -1 and the null pointer is not followed; the march
  // code tests flyEffect before playing it.
  widget->flyEffect = tk2dAnimatedSprite::AddComponent(
      fly, flyLib, flyLib ? flyLib->GetClipIdByName(BattleStandInAssets::FlyClip) : -1);
  widget->walkObject = Widget<UISprite>(b, root, "Walk");
  widget->flyObject = Widget<UISprite>(b, root, "Fly");
  widget->standObject = Widget<UISprite>(b, root, "Stand");

  auto anim = root->AddComponent<eng::Animation>();
  // The names come from BattleCard's constants, so the clips can be played by the same names.
  // Attack clips last 0.5 s and hit clips half of that.
  for (auto clip : {BattleCard::DirectAttackClip, BattleCard::SelfSkillAttackClip, BattleCard::OtherSkillAttackClip})
    anim->AddClip(Clip(clip, BattleFieldPrefabs::kAttackClipSeconds));
  for (auto clip : {BattleCard::SelfBeHitClip, BattleCard::OtherBeHitClip})
    anim->AddClip(Clip(clip, BattleFieldPrefabs::kBeHitClipSeconds));
  // The march clip is taken ready-made from BattleStandInAssets, and CardBattle::OnMoveForawrd
  // plays it by this name.
  anim->AddClip(BattleStandInAssets::LegacyClip(CardBattle::MarchClip));
}

void BuildHeTi(eng::PrefabBuilder& b) {
  auto root = b.Root("HeTi");
  auto heTi = root->AddComponent<HeTi>();
  heTi->loverTexture = Widget<UITexture>(b, root, "Lover");
  heTi->cardTexture = Widget<UITexture>(b, root, "Card");
  heTi->wordsSprite = Widget<tk2dAnimatedSprite>(b, root, "Words");
  auto anim = root->AddComponent<eng::Animation>();
  anim->AddClip(BattleStandInAssets::LegacyClip(BattleStandInAssets::HeTiClip));
  // Naming the default clip lets a Play call without a name start it; AddClip alone just makes the
  // clip available.
  anim->clip = std::string(BattleStandInAssets::HeTiClip);
}

// Without its library the effect has no sprite: the widget's missing-effect path.
void BuildReviveEffect(eng::PrefabBuilder& b) {
  auto root = b.Root("ReviveEffect");
  const auto lib = eng::Resources::Load<tk2dSpriteAnimation>(BattleStandInAssets::ReviveLibraryPath);
  // The clip id is not checked here. CardBattle::ShowReviveAnimation looks the clip up again and
  // ends the revival at once when there is none that plays once.
  if (lib) tk2dAnimatedSprite::AddComponent(root, lib, lib->GetClipIdByName(BattleStandInAssets::ReviveClip));
}

void BuildSkillName(eng::PrefabBuilder& b) {
  auto root = b.Root("SkillName");
  // The child takes its name from Skill's own constant, so a lookup by that constant finds the
  // sprite.
  b.Child(root, std::string(Games::LogicObject::Skill::SkillNameSpriteChild))->AddComponent<UISprite>();
  auto anim = root->AddComponent<eng::Animation>();
  anim->AddClip(Clip("SkillName", BattleFieldPrefabs::kSkillNameSeconds));
  // Must equal the name given to the clip one line above, or the default would point to no clip.
  anim->clip = "SkillName";
}

void Add(std::string_view path, eng::PrefabAsset::Builder build) {
  // An earlier registration wins, which also makes a second call of Register harmless.
  if (!eng::Prefabs::Has(path)) eng::Prefabs::Add(std::string(path), std::move(build));
}

}  // namespace

void BattleFieldPrefabs::Register() {
  // Each path constant belongs to the class concerned with that prefab, so changing the constant
  // moves registration and use together.
  Add(CardPrefabPath, BuildCard);
  Add(Games::LogicObject::Skill::SkillNamePrefabPath, BuildSkillName);
  Add(Games::LogicObject::SkillCombine::HeTiPrefabPath, BuildHeTi);
  Add(CardBattle::ReviveEffectPath, BuildReviveEffect);
}
