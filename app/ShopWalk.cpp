/*
 * Drives the shop, the currency purchase and the ranked shop through a list of steps, each pairing
 * a window with a handler that prints what the window shows and presses its buttons. A handler
 * returns true when its work went through, and false when something it needs is not there yet or
 * after it has called Fail. The purchase spans two steps: one stores the balance in diamonds_ and
 * diamondsShown_ before it presses the product, and the next compares against them, so the two
 * must keep their order. The last step marks the walk as arrived.
 */
#include "ShopWalk.h"

#include <ostream>
#include <string>

#include "battle/screens/PVPController.h"
#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "ngui/UIImageButton.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/world/MainController.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PurchaseHelper.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using UiEdits::ChildOf;

// A null or hidden badge gives "none", while a visible badge whose label is empty gives "?", so
// the printed line tells a missing badge from one without a number.
std::string Count(const eng::Ref<eng::GameObject>& badge) {
  if (!badge || !badge->activeInHierarchy()) return "none";
  const std::string number = ScreenText::Label(badge, ShopController::BadgeNumberChild);
  return number.empty() ? "?" : number;
}

// A style outside the three cases keeps its number in the text, so the output still shows which
// value the device helper returned.
std::string ChannelName(int32_t style) {
  switch (style) {
    case PurchaseHelper::kAppStore: return "phone store";
    case PurchaseHelper::kIAppPay: return "second payment service";
    case PurchaseHelper::kPP: return "PP store";
    default: return "none (style " + std::to_string(style) + ")";
  }
}

// A product of the purchase window as it shows it: its name, its description where it says
// more, and its price.
std::string Product(const eng::Ref<eng::GameObject>& item) {
  const std::string name = ScreenText::Label(item, PurchaseController::NameChild);
  const std::string description = ScreenText::Label(item, PurchaseController::DescriptionChild);
  // The description is dropped when it is empty or repeats the name: name and description "60
  // gems" with price "6" give "60 gems, 6", while the description "double" gives "60 gems
  // (double), 6".
  return name + (description.empty() || description == name ? "" : " (" + description + ")") + ", " +
         ScreenText::Label(item, PurchaseController::PriceChild);
}

// Each lookup falls back to a null ref, so a null row, a row without the buy button and a button
// without its image component all count as not buyable instead of being dereferenced.
bool Buyable(const eng::Ref<eng::GameObject>& row) {
  const auto buy = row ? row->transform()->Find(PvPShopControl::BuyButtonChild) : eng::Ref<eng::Transform>();
  const auto image = buy ? buy->gameObject()->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
  return image && image->isEnabled();
}

}  // namespace

std::vector<MainRoadWalk::Step> ShopWalk::Steps() {
  // Captured as a raw pointer by the two purchase steps, so the player object has to stay the same
  // one from here until those steps have run.
  auto* me = Obj_MyselfPlayer::GetMe();
  // Looks the window up at each call, so a handler does not hold on to a ref from an earlier step.
  const auto shopOf = [](MainUILogic& root) { return Window<ShopController>(root, Index::Shop); };
  return {
      {"shop", Index::Main,
       [this](MainUILogic& root) { return Press(BarButton(root, MainController::ShopButtonChild), "shop"); }},
      {"bag slots", Index::Shop,
       [this, shopOf](MainUILogic& root) {
         const auto shop = shopOf(root);
         out_ << "  friendship draws: " << Count(shop->friendBadge) << ", diamond draws: " << Count(shop->diamondBadge)
              << ", diamonds " << BarText(root, &MainController::diamondLabelObject) << "\n";
         if (!Press(ChildOf(shop->gameObject(), ShopController::AddBagChild), std::string(ShopController::AddBagChild)))
           return false;
         // The pop-up is looked for in the same call as the press, so it has to open at once; one
         // that came a frame later would count as a failure.
         if (!ScreenText::OpenBox()) Fail("the bag purchase showed no pop-up");
         // Fail does not leave the handler by itself, so the walk's state decides whether the step
         // counts as done.
         return state_ == State::Walking;
       }},
      {"yes to the bag slots", Index::Shop, [this](MainUILogic&) { return Press(BoxManager::getYesButton(), "yes"); },
       false, true},
      {"the bag slots bought", Index::Shop,
       [this, shopOf](MainUILogic& root) {
         // Unlike the purchase steps below, a missing box is a failure here and is not waited for.
         if (!ScreenText::OpenBox()) {
           Fail("the bag purchase ended without a pop-up");
           return false;
         }
         // The box is answered first; the balance is printed and recharge pressed after that, in
         // the same call.
         if (!Press(BoxManager::getYesButton(), "OK")) return false;
         out_ << "  diamonds " << BarText(root, &MainController::diamondLabelObject) << "\n";
         return Press(ChildOf(shopOf(root)->channelWidget, ShopController::RechargeChild), "recharge");
       },
       false, true},
      {"buy a product", Index::Purchase,
       [this, me](MainUILogic& root) {
         // An order an earlier run left saved is verified first, its outcome in a box.
         if (ScreenText::OpenBox()) {
           if (Press(BoxManager::getYesButton(), "OK"))
             out_ << "  diamonds " << BarText(root, &MainController::diamondLabelObject) << "\n";
           // False even after a successful OK: the step is not done until a call finds no box open
           // and can go on to the products, so several saved orders are answered one box per call.
           return false;
         }
         const auto purchase = Window<PurchaseController>(root, Index::Purchase);
         // An empty list is no failure, just a step not yet done. It also guards the back() calls
         // below.
         if (purchase->items.empty()) return false;
         out_ << "  payment channel: " << ChannelName(DeviceHelper::IAPStyle()) << "\n";
         for (const auto& item : purchase->items) out_ << "  product: " << Product(item) << "\n";
         // Both values are taken before the press, so the next step compares with the balance from
         // before the purchase: the number from the player's data for the check, the bar's text
         // for the printout.
         diamonds_ = me->dollar;
         diamondsShown_ = BarText(root, &MainController::diamondLabelObject);
         return Press(purchase->items.back(), Product(purchase->items.back()));
       },
       false, true},
      {"the product bought", Index::Purchase,
       [this, me](MainUILogic& root) {
         // Without a box nothing is pressed and the step stays undone, without a failure.
         if (!ScreenText::OpenBox() || !Press(BoxManager::getYesButton(), "OK")) return false;
         out_ << "  diamonds " << diamondsShown_ << " -> " << BarText(root, &MainController::diamondLabelObject)
              << "\n";
         // The PP store takes no payment on this build: its refusal is the outcome to show.
         if (DeviceHelper::IAPStyle() != PurchaseHelper::kPP && me->dollar <= diamonds_) {
           // The balance must have risen: starting from 100, a balance of 100 fails and 101
           // passes.
           Fail("the purchase credited nothing");
           return false;
         }
         return true;
       },
       false, true},
      // The pop-up's answer asks the store for its products again; back waits for the reply.
      {"back from the purchase", Index::Purchase,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::Purchase), PurchaseController::BackButtonChild), "back");
       }},
      {"ranked", Index::Shop,
       [this](MainUILogic& root) { return Press(BarButton(root, MainController::PvpButtonChild), "ranked"); }},
      {"ranked shop", Index::PVP,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::PVP), PVPController::ShopButtonChild), "ranked shop");
       }},
      {"a row the score buys", Index::PvPShop,
       [this](MainUILogic& root) {
         const auto shop = Window<PvPShopControl>(root, Index::PvPShop);
         const std::string score = ScreenText::Label(shop->scoreLabel);
         out_ << "  score " << score << "\n";
         // The first row the score covers: rows 1 to 4 come first, each with its pop-up.
         for (const auto& row : shop->items)
           if (Buyable(row)) return Press(ChildOf(row, PvPShopControl::BuyButtonChild), "row " + row->name());
         // Reached when no row has an enabled buy button, which includes an empty list; the loop
         // above returns at the first row that has one.
         Fail("the ranked score " + score + " buys no row");
         return false;
       }},
      {"the row bought", Index::PvPShop,
       [this](MainUILogic& root) {
         if (!ScreenText::OpenBox() || !Press(BoxManager::getYesButton(), "OK")) return false;
         // Read after OK, to be set against the score printed by the step before.
         out_ << "  score " << ScreenText::Label(Window<PvPShopControl>(root, Index::PvPShop)->scoreLabel) << "\n";
         return true;
       },
       false, true},
      {"back from the ranked shop", Index::PvPShop,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::PvPShop), PvPShopControl::BackButtonChild), "back");
       }},
      {"the ranked screen", Index::PVP,
       [this](MainUILogic&) {
         out_ << "shop walk done\n";
         // Set in the last step, once the ranked screen is reached again.
         state_ = State::Arrived;
         return true;
       }},
  };
}
