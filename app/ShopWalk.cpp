#include "ShopWalk.h"

#include <ostream>

#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/MessageBoxController.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/TouchInput.h"
#include "engine/Transform.h"
#include "ngui/UIImageButton.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/world/PurchaseController.h"
#include "screens/world/PvPShopControl.h"
#include "screens/world/ShopController.h"

namespace {

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

std::string Count(const eng::Ref<eng::GameObject>& badge) {
  if (!badge || !badge->activeInHierarchy()) return "none";
  const auto number = badge->transform()->Find(ShopController::BadgeNumberChild);
  const auto label = number ? number->gameObject()->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return label ? label->text() : "?";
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
  switch (step_) {
    case Step::Main: return;
    case Step::Shop: {
      root.OnShopWindow();
      const auto shop = Window<ShopController>(root, Index::Shop);
      if (!shop || root.getCurrentWindowIndex() != Index::Shop) return Fail("the shop did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Shop)), shop->gameObject());
      out_ << "  friendship draws: " << Count(shop->friendBadge) << ", diamond draws: " << Count(shop->diamondBadge)
           << ", diamonds " << me->dollar << ", bag " << me->bagMax << "\n";
      out_ << "  press: " << ShopController::AddBagChild << "\n";
      shop->AddBag();
      if (!PrintBox()) return Fail("the bag purchase showed no pop-up");
      step_ = Step::BagConfirm;
      return;
    }
    case Step::BagConfirm: {
      const auto yes = BoxManager::getYesButton();
      if (!yes || !eng::TouchInput::Tap(yes)) return Fail("the confirm box's yes did not take the press");
      step_ = Step::BagDone;
      return;
    }
    case Step::BagDone: {
      if (!PrintBox()) return Fail("the bag purchase ended without a pop-up");
      BoxManager::removeMessage();
      out_ << "  bag " << me->bagMax << ", diamonds " << me->dollar << "\n";
      diamonds_ = me->dollar;
      const auto shop = Window<ShopController>(root, Index::Shop);
      shop->GameRechargeUI();
      step_ = Step::Purchase;
      return;
    }
    case Step::Purchase: {
      const auto purchase = Window<PurchaseController>(root, Index::Purchase);
      if (!purchase || root.getCurrentWindowIndex() != Index::Purchase) return Fail("the purchase did not open");
      if (purchase->items.empty()) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Purchase)), purchase->gameObject());
      out_ << "  press: " << purchase->items.back()->name() << "\n";
      if (!eng::TouchInput::Tap(purchase->items.back())) return Fail("the product did not take the press");
      step_ = Step::Bought;
      return;
    }
    case Step::Bought: {
      if (!PrintBox()) return;
      BoxManager::removeMessage();
      out_ << "  diamonds " << diamonds_ << " -> " << me->dollar << "\n";
      if (me->dollar <= diamonds_) return Fail("the purchase credited nothing");
      Window<PurchaseController>(root, Index::Purchase)->ReturnToShop();
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Shop)), {});
      root.OnPVPWindow();
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PVP)), {});
      step_ = Step::Ranked;
      return;
    }
    case Step::Ranked: {
      root.OnPvPShop();
      const auto shop = Window<PvPShopControl>(root, Index::PvPShop);
      if (!shop || root.getCurrentWindowIndex() != Index::PvPShop) return Fail("the ranked shop did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PvPShop)), shop->gameObject());
      out_ << "  score " << me->pvpScore << "\n";
      // The first row the score covers: rows 1 to 4 come first, each with its pop-up.
      for (const auto& row : shop->items) {
        if (!Buyable(row)) continue;
        out_ << "  press: row " << row->name() << "\n";
        const auto buy = row->transform()->Find(PvPShopControl::BuyButtonChild)->gameObject();
        if (!eng::TouchInput::Tap(buy)) return Fail("the row did not take the press");
        step_ = Step::RankedBought;
        return;
      }
      return Fail("the ranked score " + std::to_string(me->pvpScore) + " buys no row");
    }
    case Step::RankedBought: {
      if (!PrintBox()) return;
      BoxManager::removeMessage();
      out_ << "  score " << me->pvpScore << "\n";
      Window<PvPShopControl>(root, Index::PvPShop)->ReturnToPvP();
      if (root.getCurrentWindowIndex() != Index::PVP) return Fail("the ranked shop did not lead back");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::PVP)), root.getController(Index::PVP));
      out_ << "shop walk done\n";
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    }
    case Step::Done: return;
  }
}
