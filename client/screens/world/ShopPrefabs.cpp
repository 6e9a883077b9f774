/*
 * Builds the shop windows and their list items in code and registers each builder under its prefab
 * path. A window builder makes the root, adds the controller to it and stores in the controller's
 * fields the children it works with later. Buttons get the root as their target together with a
 * message name, so a tap arrives at the controller by that name. The two item builders add no
 * controller, since the window that lists the items attaches their click handlers.
 */
#include "screens/world/ShopPrefabs.h"

#include <string>

#include "core/PrefabParts.h"
#include "core/roots/ResourceManager.h"
#include "core/roots/WindowPrefabs.h"
#include "engine/BoxCollider.h"
#include "engine/Prefabs.h"
#include "ngui/UIGrid.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "ngui/UIScrollBar.h"
#include "ngui/UISprite.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

namespace {

using GO = eng::Ref<eng::GameObject>;

// The number label sits under the sprite, so one SetActive on the returned object shows or hides
// both. It starts inactive, so a new window shows no count until the badge is switched on.
GO Badge(const PrefabParts& b, const GO& parent, std::string_view name) {
  auto badge = b.Sprite(parent, name)->gameObject();
  b.Label(badge, ShopController::BadgeNumberChild);
  badge->SetActive(false);
  return badge;
}

void BuildShopWindow(const PrefabParts& b) {
  using C = ShopController;
  const auto root = b.Root(ShopPrefabs::ShopWindowName);
  auto c = root->AddComponent<ShopController>();
  c->channelWidget = b.Child(root, C::ChannelWidgetChild);
  b.Button(root, C::AddBagChild, root, C::kAddBag);
  b.Button(root, C::AddPowerChild, root, C::kAddPower);
  b.Button(root, C::AddFriendChild, root, C::kAddFriend);
  b.Button(root, C::AddPvpChild, root, C::kAddPVP);
  // This button hangs under the channel widget, so hiding the widget hides it too, while its
  // message still goes to the root, where the controller is.
  b.Button(c->channelWidget, C::RechargeChild, root, C::kGameRechargeUI);
  const auto friendEntry = b.Button(root, C::FriendLotteryChild, root, C::kOnFriendLotteryWindow);
  const auto diamondEntry = b.Button(root, C::DiamondLotteryChild, root, C::kOnDiamondLotteryWindow);
  // Each badge is a child of its entry button and so moves and hides with it.
  c->friendBadge = Badge(b, friendEntry, C::FriendBadgeChild);
  c->diamondBadge = Badge(b, diamondEntry, C::DiamondBadgeChild);
  b.Button(root, C::BackChild, root, C::kReturnToMainUI);
}

void BuildPvPShopWindow(const PrefabParts& b) {
  using C = PvPShopControl;
  const auto root = b.Root(ShopPrefabs::PvPShopWindowName);
  auto c = root->AddComponent<PvPShopControl>();
  c->scoreLabel = b.Label(root, C::ScoreLabelChild);
  c->grid = b.Child(root, C::GridChild);
  c->grid->AddComponent<UIGrid>();
  b.Button(root, C::FreshButtonChild, root, C::kFreshScore);
  b.Button(root, C::BackButtonChild, root, C::kReturnToPvP);
}

// The buy button's handler is set by the window per row, so it sends no message of its own.
void BuildPvPShopItem(const PrefabParts& b) {
  using C = PvPShopControl;
  const auto root = b.Root(std::string(C::kItemPrefabName));
  for (const auto name : {C::PriceChild, C::PriceCaptionChild, C::NameChild, C::DescriptionChild}) b.Label(root, name);
  b.Sprite(root, C::IconChild);
  auto buy = b.Child(root, C::BuyButtonChild);
  // NGUI finds what was tapped by its collider; without one the buy button would get no clicks.
  buy->AddComponent<eng::BoxCollider>();
  auto image = buy->AddComponent<UIImageButton>();
  // The image button swaps this sprite by state; normal and hover share one picture, so only
  // pressing and disabling change the look.
  image->target = b.Sprite(buy, "Background");
  image->normalSprite = "pvpshop_buy";
  image->hoverSprite = "pvpshop_buy";
  image->pressedSprite = "pvpshop_buy_pressed";
  image->disabledSprite = "pvpshop_buy_disabled";
}

void BuildPurchaseWindow(const PrefabParts& b) {
  using C = PurchaseController;
  const auto root = b.Root(ShopPrefabs::PurchaseWindowName);
  auto c = root->AddComponent<PurchaseController>();
  c->firstPurchaseBanner = b.Sprite(root, C::BannerChild)->gameObject();
  c->firstPurchaseBanner->SetActive(false);
  c->grid = b.Child(root, C::GridChild);
  c->grid->AddComponent<UIGrid>();
  c->scrollBar = b.Child(root, C::ScrollBarChild)->AddComponent<UIScrollBar>();
  c->scrollHint = b.Sprite(root, C::ScrollHintChild);
  b.Button(root, C::BackButtonChild, root, C::kReturnToShop);
}

// The window adds the item's click handler.
void BuildPurchaseItem(const PrefabParts& b) {
  using C = PurchaseController;
  const auto root = b.Root(std::string(C::kItemPrefabName));
  // The collider is on the root, so the whole item takes the tap, unlike the ranked-fight shop's
  // row with its separate buy button.
  root->AddComponent<eng::BoxCollider>();
  b.Sprite(root, "Background");
  for (const auto name : {C::NameChild, C::DescriptionChild, C::PriceChild}) b.Label(root, name);
}

}  // namespace

// A window's path comes from WindowPrefabs::PathOf, an item's is the widget folder plus the prefab
// name. The same constants name the roots in the builders, so path and root name change together.
void ShopPrefabs::Register() {
  eng::Prefabs::Override(WindowPrefabs::PathOf(PurchaseWindowName), BuildPurchaseWindow);
  eng::Prefabs::Override(std::string(ResourceManager::WidgetFolder) + std::string(PurchaseController::kItemPrefabName),
                         BuildPurchaseItem);
  eng::Prefabs::Override(WindowPrefabs::PathOf(ShopWindowName), BuildShopWindow);
  eng::Prefabs::Override(WindowPrefabs::PathOf(PvPShopWindowName), BuildPvPShopWindow);
  eng::Prefabs::Override(std::string(ResourceManager::WidgetFolder) + std::string(PvPShopControl::kItemPrefabName),
                         BuildPvPShopItem);
}
