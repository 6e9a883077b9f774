/*
 * Builds the object trees of the lottery screen and its draw animation, and puts both builders
 * under the windows' prefab paths. Each builder makes a root, adds the window's controller to it
 * and stores the children it creates in the controller's fields. Button messages are addressed to
 * that root, where the controller sits, even when the button hangs deeper in the tree. Child names
 * and messages mostly come from the controllers' own constants, so that both sides share one
 * spelling.
 */
#include "screens/lottery/LotteryPrefabs.h"

#include <string>

#include "core/PrefabParts.h"
#include "core/roots/CardLarge.h"
#include "core/roots/StandInAssets.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/Prefabs.h"
#include "engine/Transform.h"
#include "ngui/TweenScale.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UISlider.h"
#include "ngui/UISprite.h"
#include "ngui/UITexture.h"
#include "screens/lottery/LotteryAnimationController.h"
#include "screens/lottery/LotteryController.h"

namespace {

using GO = eng::Ref<eng::GameObject>;

// The pulse swings between 100% and 110% of the button's size. PingPong runs the duration once
// each way, so a swell and its return take one second together.
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.5f;

// The lucky-draw button: greyed while refused, pulsing while offered.
GO LuckyButton(const PrefabParts& b, const GO& parent, std::string_view name, const GO& target,
               std::string_view message) {
  auto button = b.Button(parent, name, target, message);
  button->AddComponent<UIImageButton>();
  auto pulse = button->AddComponent<TweenScale>();
  pulse->from = eng::Vector3::one();
  pulse->to = {kPulseScale, kPulseScale, 1.0f};
  pulse->duration = kPulseSeconds;
  pulse->style = UITweener::Style::PingPong;
  // Starts disabled, so the button rests at its normal size until the tween is enabled.
  pulse->SetEnabled(false);
  return button;
}

// The number label hangs under the sprite, so switching the returned object shows or hides both.
// It starts inactive, and no badge appears before a count has been worked out.
GO Badge(const PrefabParts& b, const GO& parent, std::string_view name) {
  auto badge = b.Sprite(parent, name)->gameObject();
  b.Label(badge, LotteryController::BadgeNumberChild);
  badge->SetActive(false);
  return badge;
}

void BuildLotteryWindow(const PrefabParts& b) {
  using C = LotteryController;
  const auto root = b.Root(LotteryPrefabs::LotteryWindowName);
  auto c = root->AddComponent<LotteryController>();
  c->kindSprite = b.Sprite(root, C::KindSpriteChild);
  c->kindIconSprite = b.Sprite(root, C::KindIconChild);
  c->oneCostLabel = b.Label(root, C::OneCostChild);
  c->secondLabel = b.Label(root, C::SecondChild);
  c->affordableLabel = b.Label(root, C::AffordableChild);
  c->oneBadge = Badge(b, root, C::OneBadgeChild);
  c->tenBadge = Badge(b, root, C::TenBadgeChild);
  // Neither draw button is kept in a field; code that needs one later has to find it by its child
  // name.
  b.Button(root, C::BtnOneChild, root, C::klotteryOne);
  b.Button(root, C::BtnTenChild, root, C::klotteryTen);
  c->freeButton = b.Button(root, C::FreeButtonChild, root, C::ksendFreeLotteryRequest);
  c->freeButton->AddComponent<UIImageButton>();
  // The mark belongs to the free button and disappears with it, while the countdown below hangs
  // from the root and can stay visible without the button.
  c->freeMark = b.Sprite(c->freeButton, C::FreeMarkChild)->gameObject();
  c->freeCountdownLabel = b.Label(root, C::FreeCountdownChild);
  c->luckySlider = b.Slider(root, C::LuckySliderChild);
  c->luckyButton = LuckyButton(b, root, C::LuckyButtonChild, root, C::kOnLuckyButtonClick);
  c->diamondArea = b.Child(root, C::DiamondAreaChild);
  // Placed under diamondArea so that switching this one object also takes the recharge button
  // along.
  b.Button(c->diamondArea, C::RechargeButtonChild, root, C::kOnRecharge);
  b.Button(root, C::BackButtonChild, root, C::kbackToPreviousWindow);
}

void BuildAnimationWindow(const PrefabParts& b) {
  using A = LotteryAnimationController;
  const auto root = b.Root(LotteryPrefabs::AnimationWindowName);
  auto c = root->AddComponent<LotteryAnimationController>();
  c->spriteRoot = b.Child(root, A::SpriteRootChild);
  const auto layer = [&](std::string_view name) { return b.Sprite(c->spriteRoot, name)->gameObject(); };
  c->layer1 = layer(A::Layer1Child);
  c->layer2a = layer(A::Layer2aChild);
  c->layer2b = layer(A::Layer2bChild);
  c->layer2c = layer(A::Layer2cChild);
  c->layer3 = layer(A::Layer3Child);
  c->layer4a = layer(A::Layer4aChild);
  c->layer4b = layer(A::Layer4bChild);
  c->layer4b->transform()->SetLocalPosition({0.0f, LotteryPrefabs::kLayer4bRestY, 0.0f});
  c->layer6a = layer(A::Layer6aChild);
  c->layer6b = layer(A::Layer6bChild);
  c->layer7a = layer(A::Layer7aChild);
  c->layer7b = layer(A::Layer7bChild);
  c->layer8 = layer(A::Layer8Child);
  c->layer9 = layer(A::Layer9Child);
  c->spinner = layer(A::SpinnerChild);

  c->singleCard = b.Button(c->spriteRoot, A::SingleCardChild, root, A::kShowCardDetail);
  auto large = c->singleCard->AddComponent<CardLarge>();
  large->bodyTexture = b.Child(c->singleCard, "Body")->AddComponent<UITexture>();
  large->frameSprite = b.Sprite(c->singleCard, "Frame");
  large->elementSprite = b.Sprite(c->singleCard, "Element");

  const auto slots = b.Child(c->spriteRoot, A::SlotsChild);
  // The controller's array sets how many slots are built. Names count from 0, so tenCardSlots[3]
  // is "Slot3".
  for (size_t i = 0; i < c->tenCardSlots.size(); ++i) {
    auto slot = b.Button(slots, "Slot" + std::to_string(i), root, A::kShowCardDetail);
    for (auto part : {A::SlotHeadChild, A::SlotFrameChild, A::SlotFrame2Child}) b.Sprite(slot, part);
    c->tenCardSlots[i] = slot;
  }

  // The index pairs each name with its message: entry 0 leaves the window, while 1 and 2 ask for
  // another single or ten draw. Reordering CloseButtonChildren would swap what the buttons do.
  c->closeButton1 = b.Button(root, A::CloseButtonChildren[0], root, A::kbackToPreviousWindow);
  c->closeButton2 = b.Button(root, A::CloseButtonChildren[1], root, A::klotteryOne);
  c->closeButton3 = b.Button(root, A::CloseButtonChildren[2], root, A::klotteryTen);
  c->luckySlider = b.Slider(root, A::LuckySliderChild);
  c->luckyButton = LuckyButton(b, root, A::LuckyButtonChild, root, A::kOnLuckyLottery);
  c->luckyLabel = b.Label(root, A::LuckyLabelChild);
}

}  // namespace

void LotteryPrefabs::Register() {
  // The path is derived from the same constant the builder gives its root, so the two stay in step
  // when a window is renamed.
  eng::Prefabs::Override(WindowPrefabs::PathOf(LotteryWindowName), BuildLotteryWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(AnimationWindowName), BuildAnimationWindow);
  StandInAssets::RegisterSound(std::string(LotteryAnimationController::kDrawSound), kDrawSoundSeconds);
}
