#include "battle/field/BattleFieldPrefabs.h"

#include <string>

#include "battle/field/BattleCard.h"
#include "battle/field/CardBattle.h"
#include "battle/field/DraggableCard.h"
#include "battle/skills/Skill.h"
#include "core/CardLarge.h"
#include "engine/Animation.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"

namespace {

using Games::LogicObject::BattleCard;

eng::AnimationClip Clip(std::string_view name, float seconds) {
  return eng::AnimationClip{std::string(name), seconds, eng::WrapMode::Once, {}};
}

void BuildCard(eng::PrefabBuilder& b) {
  auto root = b.Root("CardBattle");
  root->AddComponent<CardBattle>();
  root->AddComponent<DraggableCard>();
  auto picture = root->AddComponent<CardLarge>();
  picture->bodyTexture = b.Child(root, "Body")->AddComponent<UITexture>();
  picture->frameSprite = b.Child(root, "Frame")->AddComponent<UISprite>();
  picture->elementSprite = b.Child(root, "Element")->AddComponent<UISprite>();
  auto anim = root->AddComponent<eng::Animation>();
  for (auto clip : {BattleCard::DirectAttackClip, BattleCard::SelfSkillAttackClip, BattleCard::OtherSkillAttackClip})
    anim->AddClip(Clip(clip, BattleFieldPrefabs::kAttackClipSeconds));
  for (auto clip : {BattleCard::SelfBeHitClip, BattleCard::OtherBeHitClip})
    anim->AddClip(Clip(clip, BattleFieldPrefabs::kBeHitClipSeconds));
}

void BuildSkillName(eng::PrefabBuilder& b) {
  auto root = b.Root("SkillName");
  b.Child(root, std::string(Games::LogicObject::Skill::SkillNameSpriteChild))->AddComponent<UISprite>();
  auto anim = root->AddComponent<eng::Animation>();
  anim->AddClip(Clip("SkillName", BattleFieldPrefabs::kSkillNameSeconds));
  anim->clip = "SkillName";
}

void Add(std::string_view path, eng::PrefabAsset::Builder build) {
  if (!eng::Prefabs::Has(path)) eng::Prefabs::Add(std::string(path), std::move(build));
}

}  // namespace

void BattleFieldPrefabs::Register() {
  Add(CardPrefabPath, BuildCard);
  Add(Games::LogicObject::Skill::SkillNamePrefabPath, BuildSkillName);
}
