/*
 * Builds the object trees of three windows in code and registers each builder under the path of
 * the window it stands for. A builder creates the root, adds the controller to it, then creates
 * the children under the names declared in the controller's header and stores those the controller
 * has fields for. Parts without a field can be reached only by their child names, so names and
 * header must change together. Buttons made with b.Button carry a message name that the
 * controller's message table has to know.
 */
#include "battle/screens/BattleEndPrefabs.h"

#include <string>

#include "battle/screens/BattleEndController.h"
#include "battle/screens/BattleFailController.h"
#include "battle/screens/FriendShipSettleController.h"
#include "core/PrefabParts.h"
#include "core/roots/CardIcon.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "ngui/TweenAlpha.h"
#include "ngui/UIEventListener.h"
#include "ngui/UITexture.h"

namespace {

using Index = MainUILogic::ChildIndex;

constexpr float kFadeSeconds = 0.5f;

// A sprite that fades in from nothing once its tween is enabled.
eng::Ref<UISprite> FadingSprite(const PrefabParts& b, const PrefabParts::GO& parent, std::string_view name) {
  auto sprite = b.Sprite(parent, name);
  auto fade = sprite->gameObject()->AddComponent<TweenAlpha>();
  fade->from = 0.0f;
  fade->to = 1.0f;
  fade->duration = kFadeSeconds;
  // Left off so that the slots can be revealed one after another; an enabled tween would start
  // running as soon as its slot became active.
  fade->SetEnabled(false);
  return sprite;
}

void BuildBattleEnd(const PrefabParts& b) {
  using C = BattleEndController;
  const auto root = b.Root(MainUILogic::ChildIndexName(Index::BattleEnd));
  auto c = root->AddComponent<BattleEndController>();
  c->chapterNameLabel = b.Label(root, C::ChapterNameChild);
  c->stageNameLabel = b.Label(root, C::StageNameChild);
  c->moneyLabel = b.Label(root, C::MoneyLabelChild);
  c->expLabel = b.Label(root, C::ExpLabelChild);
  c->moneyLabel->SetText(std::string(C::kPlaceholderText));
  c->expLabel->SetText(std::string(C::kPlaceholderText));
  c->levelLabel = b.Label(root, C::LevelLabelChild);
  c->titleSprite = b.Sprite(root, C::TitleChild);
  c->expSlider = b.Slider(root, C::ExpSliderChild);
  c->rewardPanel = b.Child(root, C::RewardPanelChild);
  // Slots are pushed in the order of the names, so dropSlots[0] is Drop0 and dropSlots[4] is
  // Drop4.
  for (const auto name : C::DropSlotChildren) {
    auto slot = b.Child(c->rewardPanel, name);
    auto icon = slot->AddComponent<CardIcon>();
    // Frame and icon are handed to the CardIcon, but the third fading sprite goes into no field
    // and has to be looked up by its name.
    icon->starSpriteA = FadingSprite(b, slot, C::SlotFrameChild);
    icon->headSprite = FadingSprite(b, slot, C::SlotIconChild);
    FadingSprite(b, slot, C::SlotFadeChild);
    c->dropSlots.push_back(slot);
  }
  c->rewardPanel->SetActive(false);
  c->confirmButton = b.Sprite(root, C::ConfirmButtonChild)->gameObject();
  c->confirmButton->AddComponent<eng::BoxCollider>();
  // A bare listener instead of a fixed message, because the controller chooses the handler at run
  // time: detail page or friendship window.
  c->confirmButton->AddComponent<UIEventListener>();
  c->levelUpPanel = b.Child(root, C::LevelUpPanelChild);
  b.Label(c->levelUpPanel, C::OldLevelChild);
  b.Label(c->levelUpPanel, C::NewLevelChild);
  // One index runs through three parallel arrays: i = 0 makes OldPower, NewPower and PowerArrow.
  // They must keep the same length and order, since only the first one bounds the loop.
  for (size_t i = 0; i < C::OldLimitChildren.size(); ++i) {
    b.Label(c->levelUpPanel, C::OldLimitChildren[i]);
    b.Label(c->levelUpPanel, C::NewLimitChildren[i]);
    b.Sprite(c->levelUpPanel, C::ArrowChildren[i]);
  }
  c->levelUpPanel->SetActive(false);
}

void BuildFriendShipSettle(const PrefabParts& b) {
  using C = FriendShipSettleController;
  const auto root = b.Root(MainUILogic::ChildIndexName(Index::FriendShipSettle));
  auto c = root->AddComponent<FriendShipSettleController>();
  c->nameLabel = b.Label(root, C::NameLabelChild);
  c->bodyTexture = b.Child(root, C::BodyChild)->AddComponent<UITexture>();
  c->starSprite = b.Sprite(root, C::StarChild);
  c->levelLabel = b.Label(root, C::LevelLabelChild);
  c->friendshipGainLabel = b.Label(root, C::GainLabelChild);
  c->friendshipTotalLabel = b.Label(root, C::TotalLabelChild);
  c->elementSprite = b.Sprite(root, C::ElementChild);
  c->addFriendButton = b.Button(root, C::AddFriendButtonChild, root, C::kAddFriend);
  c->friendMark = b.Sprite(root, C::FriendMarkChild)->gameObject();
  // Hidden until OnEnable finds an assist friend who is already a friend; without an assist friend
  // it stays hidden.
  c->friendMark->SetActive(false);
  b.Button(root, C::ContinueButtonChild, root, C::kReturnToPVEBossList);
  b.Button(root, C::MainButtonChild, root, C::kReturnToMainUI);
}

void BuildBattleFail(const PrefabParts& b) {
  using C = BattleFailController;
  const auto root = b.Root(MainUILogic::ChildIndexName(Index::BattleFail));
  root->AddComponent<BattleFailController>();
  b.Button(root, C::UpdateButtonChild, root, C::konUpdateWindow);
  b.Button(root, C::EvolutionButtonChild, root, C::konEvolutionWindow);
  b.Button(root, C::StrengthenButtonChild, root, C::kOnCardStrengthenWindow);
  b.Button(root, C::LotteryButtonChild, root, C::kOnDiamondLotteryWindow);
  b.Button(root, C::StagesButtonChild, root, C::kReturnToCopyWindow);
}

}  // namespace

void BattleEndPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::BattleEnd), BuildBattleEnd);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::FriendShipSettle), BuildFriendShipSettle);
  eng::Prefabs::Override(WindowPrefabs::PathOf(Index::BattleFail), BuildBattleFail);
}
