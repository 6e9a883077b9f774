/*
 * Builds the battle's HUD prefabs in code and files each under its resource path. Register hands
 * over one builder function per path; a builder makes a root object, adds the component that
 * drives it and, where there are child widgets, wires them into that component's fields. Small
 * helpers hold what the builders share: a tap receiver, a default clip, a child with one
 * component. BattlePlayer loads the two prompts by these paths, so they need to be registered by
 * the time a fight starts.
 */
#include "battle/replay/BattleHudPrefabs.h"

#include <string>

#include "battle/BattleStandInAssets.h"
#include "battle/replay/BattleResult.h"
#include "battle/replay/BattleTopUI.h"
#include "battle/replay/CopyPromptUI.h"
#include "battle/replay/DropBox.h"
#include "battle/replay/DropMoney.h"
#include "battle/replay/HeTiPromptUI.h"
#include "battle/replay/HitTextAnimation.h"
#include "battle/replay/RoundTip.h"
#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/GameObject.h"
#include "engine/PrefabBuilder.h"
#include "engine/Prefabs.h"
#include "ngui/UIButtonMessage.h"
#include "ngui/UILabel.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "tk2d/tk2dAnimatedSprite.h"
#include "tk2d/tk2dTextMesh.h"

namespace {

constexpr std::string_view kDropCardName = "DropCard";
constexpr std::string_view kDropItemName = "DropItem";
constexpr std::string_view kDropMoneyName = "DropMoney";
constexpr std::string_view kDamageNumberName = "DamageNumber";
constexpr std::string_view kHealNumberName = "HealNumber";
// Kept in the order of RoundTipPaths: Register pairs the two arrays by index, so a name moved here
// would land on another banner's path.
constexpr std::string_view kRoundTipNames[4] = {"RoundTip1", "RoundTip2", "RoundTip3", "RoundTipPvp"};

// A tap anywhere on the object sends the method to the object itself.
void TapSends(const eng::Ref<eng::GameObject>& go, std::string_view method) {
  // NGUI finds what was tapped through colliders; without this one the button message would not
  // fire.
  go->AddComponent<eng::BoxCollider>();
  auto message = go->AddComponent<UIButtonMessage>();
  message->target = go;
  message->functionName = std::string(method);
}

// Naming the added clip as the default lets a plain Play() without a name start it, as
// BattlePlayer::ShowRoundTip does.
void AddClip(const eng::Ref<eng::GameObject>& go, std::string_view clip) {
  auto anim = go->AddComponent<eng::Animation>();
  anim->AddClip(BattleStandInAssets::LegacyClip(clip));
  anim->clip = std::string(clip);
}

// Returns the new component and not its object, so a builder can store it straight in a field of
// the root's component.
template <class W>
eng::Ref<W> Widget(eng::PrefabBuilder& b, const eng::Ref<eng::GameObject>& parent, std::string name) {
  return b.Child(parent, std::move(name))->AddComponent<W>();
}

// The tap message is sent to the root, so CopyPromptUI has to sit there and not on a child.
void BuildCopyPrompt(eng::PrefabBuilder& b) {
  auto root = b.Root("CopyPrompt");
  auto prompt = root->AddComponent<CopyPromptUI>();
  TapSends(root, CopyPromptUI::OnScreenTouchedMessage);
  prompt->nameLabel = Widget<UILabel>(b, root, "Name");
  prompt->textLabel = Widget<UILabel>(b, root, "Text");
  prompt->portrait = Widget<UITexture>(b, root, "Portrait");
}

void BuildHeTiPrompt(eng::PrefabBuilder& b) {
  auto root = b.Root("HeTiPrompt");
  auto prompt = root->AddComponent<HeTiPromptUI>();
  TapSends(root, HeTiPromptUI::OnHeTiPromptUIPressedMessage);
  prompt->skillNameLabel = Widget<UILabel>(b, root, "SkillName");
  prompt->noticeLabel = Widget<UILabel>(b, root, "Notice");
  prompt->leftNameSprite = Widget<UISprite>(b, root, "LeftName");
  prompt->leftPortrait = Widget<UITexture>(b, root, "LeftPortrait");
  prompt->rightNameSprite = Widget<UISprite>(b, root, "RightName");
  prompt->rightPortrait = Widget<UITexture>(b, root, "RightPortrait");
  prompt->skillPicture = Widget<tk2dAnimatedSprite>(b, root, "SkillPicture");
}

// The template argument picks the component that runs the pickup: cards and items share DropBox
// and differ by name and clip, while money has DropMoney.
template <class Pickup>
void BuildPickup(eng::PrefabBuilder& b, std::string_view name, std::string_view clip) {
  auto root = b.Root(std::string(name));
  root->AddComponent<Pickup>();
  AddClip(root, clip);
}

// Damage and heal numbers differ here by object name alone; text mesh, component and clip are the
// same for both.
void BuildNumber(eng::PrefabBuilder& b, std::string_view name) {
  auto root = b.Root(std::string(name));
  root->AddComponent<tk2dTextMesh>();
  root->AddComponent<HitTextAnimation>();
  AddClip(root, BattleStandInAssets::HitNumberClip);
}

void BuildRoundTip(eng::PrefabBuilder& b, std::string_view name) {
  auto root = b.Root(std::string(name));
  root->AddComponent<RoundTip>();
  AddClip(root, BattleStandInAssets::RoundTipClip);
}

void BuildResultPanel(eng::PrefabBuilder& b) {
  auto root = b.Root("ResultPanel");
  auto result = root->AddComponent<BattleResult>();
  result->winBanner = b.Child(root, std::string(BattleHudPrefabs::WinBannerName));
  result->loseBanner = b.Child(root, std::string(BattleHudPrefabs::LoseBannerName));
}

void BuildTopUI(eng::PrefabBuilder& b) {
  auto root = b.Root(std::string(BattleTopUI::TopUIObjectName));
  auto bar = root->AddComponent<BattleTopUI>();
  // The stage counters and the PvP names hang under two separate groups, so either set can be
  // shown or hidden through one object.
  bar->stageGroup = b.Child(root, "StageGroup");
  bar->cardCountLabel = Widget<UILabel>(b, bar->stageGroup, "CardCount");
  bar->itemCountLabel = Widget<UILabel>(b, bar->stageGroup, "ItemCount");
  bar->moneyCountLabel = Widget<UILabel>(b, bar->stageGroup, "MoneyCount");
  bar->pvpGroup = b.Child(root, "PvpGroup");
  bar->pvpNamesLabel = Widget<UILabel>(b, bar->pvpGroup, "Names");
  bar->fightLabel = Widget<UILabel>(b, root, "Fight");
  // The companions and the frame are stored as objects, not as sprites, hence the step from the
  // new widget back to its object.
  bar->fightCompanion = Widget<UISprite>(b, root, "FightBg")->gameObject();
  bar->roundLabel = Widget<UILabel>(b, root, "Round");
  bar->roundCompanion = Widget<UISprite>(b, root, "RoundBg")->gameObject();
  bar->frameWidget = Widget<UISprite>(b, root, "Frame")->gameObject();
}

// A path that is already taken keeps its builder, so a prefab registered earlier wins over the one
// offered here.
void Add(std::string_view path, eng::PrefabAsset::Builder build) {
  if (!eng::Prefabs::Has(path)) eng::Prefabs::Add(std::string(path), std::move(build));
}

}  // namespace

void BattleHudPrefabs::Register() {
  Add(CopyPromptPath, BuildCopyPrompt);
  Add(HeTiPromptPath, BuildHeTiPrompt);
  Add(DropCardPath,
      [](eng::PrefabBuilder& b) { BuildPickup<DropBox>(b, kDropCardName, BattleStandInAssets::DropCardClip); });
  Add(DropItemPath,
      [](eng::PrefabBuilder& b) { BuildPickup<DropBox>(b, kDropItemName, BattleStandInAssets::DropItemClip); });
  Add(DropMoneyPath,
      [](eng::PrefabBuilder& b) { BuildPickup<DropMoney>(b, kDropMoneyName, BattleStandInAssets::DropMoneyClip); });
  Add(DamageNumberPath, [](eng::PrefabBuilder& b) { BuildNumber(b, kDamageNumberName); });
  Add(HealNumberPath, [](eng::PrefabBuilder& b) { BuildNumber(b, kHealNumberName); });
  // The index is captured by value because the builder can run after the loop has ended; index 3
  // is the ranked banner.
  for (size_t i = 0; i < 4; ++i)
    Add(RoundTipPaths[i], [i](eng::PrefabBuilder& b) { BuildRoundTip(b, kRoundTipNames[i]); });
  Add(ResultPanelPath, BuildResultPanel);
  Add(TopUIPath, BuildTopUI);
}
