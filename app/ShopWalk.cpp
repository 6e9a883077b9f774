#include "ShopWalk.h"

#include <ostream>

#include "battle/screens/PVPController.h"
#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "native/DeviceHelper.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/MainController.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PurchaseHelper.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;
using UiEdits::ChildOf;

std::string Count(const eng::Ref<eng::GameObject>& badge) {
  if (!badge || !badge->activeInHierarchy()) return "none";
  const auto number = badge->transform()->Find(ShopController::BadgeNumberChild);
  const auto label = number ? number->gameObject()->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return label ? label->text() : "?";
}

std::string ChannelName(int32_t style) {
  switch (style) {
    case PurchaseHelper::kAppStore: return "phone store";
    case PurchaseHelper::kIAppPay: return "second payment service";
    case PurchaseHelper::kPP: return "PP store";
    default: return "none (style " + std::to_string(style) + ")";
  }
}

bool Buyable(const eng::Ref<eng::GameObject>& row) {
  const auto buy = row ? row->transform()->Find(PvPShopControl::BuyButtonChild) : eng::Ref<eng::Transform>();
  const auto image = buy ? buy->gameObject()->GetComponent<UIImageButton>() : eng::Ref<UIImageButton>();
  return image && image->isEnabled();
}

}  // namespace

void ShopWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    if (!ReachMainScreen()) return;
    step_ = Step::Shop;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(*root);
}

bool ShopWalk::PrintBox() {
  const auto box = BoxManager::getCurrentBox();
  const auto c = box ? box->GetComponent<MessageBoxController>() : eng::Ref<MessageBoxController>();
  const auto label = c && c->textLabel ? c->textLabel->GetComponent<UILabel>() : eng::Ref<UILabel>();
  if (!label) return false;
  out_ << "  pop-up: " << label->text() << "\n";
  return true;
}

void ShopWalk::TakeStep(MainUILogic& root) {
  // Nothing moves on while a request is in flight.
  if (card_net::NetworkSender::Instance().busy) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  const Index shown = root.getCurrentWindowIndex();
  switch (step_) {
    case Step::Main: return;
    case Step::Shop:
      if (Press(BarButton(root, MainController::ShopButtonChild), "shop")) step_ = Step::Counters;
      return;
    case Step::Counters: {
      const auto shop = Window<ShopController>(root, Index::Shop);
      if (!shop || shown != Index::Shop) return Fail("the shop did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Shop)), shop->gameObject());
      out_ << "  friendship draws: " << Count(shop->friendBadge) << ", diamond draws: " << Count(shop->diamondBadge)
           << ", diamonds " << me->dollar << ", bag " << me->bagMax << "\n";
      if (!Press(ChildOf(shop->gameObject(), ShopController::AddBagChild), std::string(ShopController::AddBagChild)))
        return;
      if (!PrintBox()) return Fail("the bag purchase showed no pop-up");
      step_ = Step::BagConfirm;
      return;
    }
    case Step::BagConfirm:
      if (Press(BoxManager::getYesButton(), "yes")) step_ = Step::BagDone;
      return;
    case Step::BagDone: {
      if (!PrintBox()) return Fail("the bag purchase ended without a pop-up");
      if (!Press(BoxManager::getYesButton(), "OK")) return;
      out_ << "  bag " << me->bagMax << ", diamonds " << me->dollar << "\n";
      const auto shop = Window<ShopController>(root, Index::Shop);
      if (Press(shop ? ChildOf(shop->channelWidget, ShopController::RechargeChild) : eng::Ref<eng::GameObject>(),
                "recharge"))
        step_ = Step::Purchase;
      return;
    }
    case Step::Purchase: {
      const auto purchase = Window<PurchaseController>(root, Index::Purchase);
      if (!purchase || shown != Index::Purchase) return Fail("the purchase did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Purchase)), purchase->gameObject());
      // An order an earlier run left saved is verified first, its outcome in a box.
      if (PrintBox()) {
        if (Press(BoxManager::getYesButton(), "OK")) out_ << "  diamonds " << me->dollar << "\n";
        return;
      }
      if (purchase->items.empty()) return;
      out_ << "  payment channel: " << ChannelName(DeviceHelper::IAPStyle()) << "\n";
      diamonds_ = me->dollar;
      if (Press(purchase->items.back(), purchase->items.back()->name())) step_ = Step::Bought;
      return;
    }
    case Step::Bought: {
      if (!PrintBox()) return;
      if (!Press(BoxManager::getYesButton(), "OK")) return;
      out_ << "  diamonds " << diamonds_ << " -> " << me->dollar << "\n";
      // The PP store takes no payment on this build: its refusal is the outcome to show.
      if (DeviceHelper::IAPStyle() != PurchaseHelper::kPP && me->dollar <= diamonds_)
        return Fail("the purchase credited nothing");
      step_ = Step::Paid;
      return;
    }
    case Step::Paid:
      // The pop-up's answer asks the store for its products again; back waits for the reply.
      if (Press(ChildOf(root.getController(Index::Purchase), PurchaseController::BackButtonChild), "back"))
        step_ = Step::ToRanked;
      return;
    case Step::ToRanked:
      if (shown != Index::Shop) return Fail("the purchase did not lead back to the shop");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Shop)), {});
      if (Press(BarButton(root, MainController::PvpButtonChild), "ranked")) step_ = Step::Ranked;
      return;
    case Step::Ranked: {
      if (shown != Index::PVP) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PVP)), {});
      if (Press(ChildOf(root.getController(Index::PVP), PVPController::ShopButtonChild), "ranked shop"))
        step_ = Step::RankedShop;
      return;
    }
    case Step::RankedShop: {
      const auto shop = Window<PvPShopControl>(root, Index::PvPShop);
      if (!shop || shown != Index::PvPShop) return Fail("the ranked shop did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PvPShop)), shop->gameObject());
      out_ << "  score " << me->pvpScore << "\n";
      // The first row the score covers: rows 1 to 4 come first, each with its pop-up.
      for (const auto& row : shop->items) {
        if (!Buyable(row)) continue;
        if (Press(ChildOf(row, PvPShopControl::BuyButtonChild), "row " + row->name())) step_ = Step::RankedBought;
        return;
      }
      return Fail("the ranked score " + std::to_string(me->pvpScore) + " buys no row");
    }
    case Step::RankedBought: {
      if (!PrintBox()) return;
      if (!Press(BoxManager::getYesButton(), "OK")) return;
      out_ << "  score " << me->pvpScore << "\n";
      step_ = Step::RankedPaid;
      return;
    }
    case Step::RankedPaid:
      if (Press(ChildOf(root.getController(Index::PvPShop), PvPShopControl::BackButtonChild), "back"))
        step_ = Step::Back;
      return;
    case Step::Back:
      if (shown != Index::PVP) return Fail("the ranked shop did not lead back");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PVP)), root.getController(Index::PVP));
      out_ << "shop walk done\n";
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    case Step::Done: return;
  }
}
