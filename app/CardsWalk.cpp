#include "CardsWalk.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "core/BoxManager.h"
#include "core/MainUILogic.h"
#include "core/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardInfoController.h"
#include "screens/cards/CardSellController.h"
#include "screens/cards/HeroInfoController.h"
#include "screens/cards/HeroInfoDetailController.h"
#include "screens/cards/HeroInfoItem.h"
#include "screens/cards/HeroesController.h"
#include "screens/world/HelpWindowController.h"
#include "screens/world/MainController.h"
#include "screens/world/TeamController.h"

namespace {

using UiEdits::ChildOf;

using Index = MainUILogic::ChildIndex;
using Games::CharacterLogic::Obj_MyselfPlayer;

std::string Text(const eng::Ref<eng::GameObject>& holder, std::string_view child) {
  const auto t = holder ? holder->transform()->Find(child) : eng::Ref<eng::Transform>();
  const auto label = t ? t->gameObject()->GetComponent<UILabel>() : eng::Ref<UILabel>();
  return label ? label->text() : std::string();
}

}  // namespace

void CardsWalk::LookAtMainScene() {
  if (step_ == Step::Main) {
    // The main screen is where the card walk starts, not where it ends.
    if (!ReachMainScreen()) return;
    step_ = Step::List;
  }
  const auto root = eng::Object::FindObjectOfType<MainUILogic>();
  if (!root) return Fail("the main scene has no root");
  TakeStep(*root);
}

void CardsWalk::TakeStep(MainUILogic& root) {
  // Nothing moves on while a request is in flight.
  if (card_net::NetworkSender::Instance().busy) return;
  switch (step_) {
    case Step::Main: return;
    case Step::List:
      if (Press(ChildOf(root.getController(Index::Main), TeamController::HeroButtonChild), "cards"))
        step_ = Step::Listed;
      return;
    case Step::Listed: {
      const auto list = Window<HeroesController>(root, Index::Hero);
      if (!list || root.getCurrentWindowIndex() != Index::Hero) return Fail("the owned-card list did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Hero)), {});
      for (const auto& item : list->itemObjects)
        out_ << "  card: " << Text(item, HeroesController::NameChild) << ", level "
             << Text(item, HeroesController::LevelChild) << ", stars "
             << Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(std::stoll(item->name()))->star
             << (Text(item, HeroesController::TeamChild).empty() ? "" : ", in the team") << "\n";
      if (list->itemObjects.empty()) return Fail("the owned-card list is empty");
      // The last card shown that is not protected yet: the walk protects it and, after the sale,
      // takes the protection back, so that no run leaves a card kept from the other walks.
      const auto found =
          std::find_if(list->itemObjects.rbegin(), list->itemObjects.rend(), [](const eng::Ref<eng::GameObject>& item) {
            const auto card = Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(std::stoll(item->name()));
            return card && !card->isProtected;
          });
      if (found == list->itemObjects.rend()) return Fail("every card the list shows is protected already");
      protectedName_ = (*found)->name();
      if (!Press(*found, "card " + Text(*found, HeroesController::NameChild))) return;
      step_ = Step::Detail;
      return;
    }
    case Step::Detail: {
      const auto popup = eng::Object::FindObjectOfType<CardInfoController>();
      if (!popup) return;
      out_ << "pop-up: card detail: " << popup->nameLabel->text() << ", level " << popup->levelLabel->text() << ", hp "
           << popup->hpBaseLabel->text() << ", attack " << popup->attackBaseLabel->text() << ", "
           << popup->evolveLabel->text() << "\n";
      if (!Press(ChildOf(popup->gameObject(), CardInfoController::ProtectButtonChild), "protect")) return;
      out_ << "  protect icon: " << popup->protectIcon->spriteName() << "\n";
      if (!Press(ChildOf(popup->gameObject(), CardInfoController::CloseButtonChild), "close")) return;
      step_ = Step::Protected;
      return;
    }
    case Step::Protected: {
      const auto list = Window<HeroesController>(root, Index::Hero);
      const auto marker = HeroesController::curItem
                              ? ChildOf(HeroesController::curItem, HeroesController::ProtectedChild)
                              : eng::Ref<eng::GameObject>();
      out_ << "  protected: " << OwnedCard(std::stoll(protectedName_)) << ", marker "
           << (marker && marker->activeSelf() ? "shown" : "hidden") << "\n";
      if (!list || !Press(ChildOf(list->gameObject(), HeroesController::SellButtonChild), "sell")) return;
      step_ = Step::Sale;
      return;
    }
    case Step::Sale: {
      const auto sale = Window<CardSellController>(root, Index::CardSell);
      if (!sale || root.getCurrentWindowIndex() != Index::CardSell) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::CardSell)), {});
      out_ << "  cards for sale: " << sale->itemObjects.size() << "\n";
      if (sale->itemObjects.size() < 2) return Fail("fewer than two cards can be sold");
      for (size_t i = 0; i < 2; ++i)
        if (!Press(sale->itemObjects[i], "mark " + Text(sale->itemObjects[i], HeroesController::NameChild))) return;
      out_ << "  marked: " << sale->countLabel->text() << ", price " << sale->moneyLabel->text() << "\n";
      if (!Press(ChildOf(sale->gameObject(), CardSellController::SellButtonChild), "sell")) return;
      step_ = Step::Confirm;
      return;
    }
    case Step::Confirm:
      if (!Press(BoxManager::getYesButton(), "yes")) return;
      step_ = Step::Selling;
      return;
    case Step::Selling: {
      const auto sale = Window<CardSellController>(root, Index::CardSell);
      if (!sale || !sale->markedCards.empty()) return;
      out_ << "  sold: money " << Obj_MyselfPlayer::GetMe()->money << ", cards for sale " << sale->itemObjects.size()
           << ", marked " << sale->countLabel->text() << "\n";
      if (!Press(ChildOf(sale->gameObject(), CardSellController::BackButtonChild), "back")) return;
      step_ = Step::BackToList;
      return;
    }
    case Step::BackToList: {
      if (root.getCurrentWindowIndex() != Index::Hero) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Hero)) + " (again)", {});
      const auto list = Window<HeroesController>(root, Index::Hero);
      if (!list) return Fail("the owned-card list did not come back");
      out_ << "  cards: " << list->itemObjects.size() << "\n";
      const auto item = std::find_if(list->itemObjects.begin(), list->itemObjects.end(),
                                     [&](const auto& shown) { return shown->name() == protectedName_; });
      if (item == list->itemObjects.end())
        return Fail("the list no longer shows the protected " + OwnedCard(std::stoll(protectedName_)));
      if (!Press(*item, "card " + Text(*item, HeroesController::NameChild))) return;
      step_ = Step::Unprotect;
      return;
    }
    case Step::Unprotect: {
      const auto popup = eng::Object::FindObjectOfType<CardInfoController>();
      if (!popup) return;
      out_ << "pop-up: card detail: " << popup->nameLabel->text() << ", level " << popup->levelLabel->text() << "\n";
      if (!Press(ChildOf(popup->gameObject(), CardInfoController::ProtectButtonChild), "protect")) return;
      out_ << "  protect icon: " << popup->protectIcon->spriteName() << "\n";
      if (!Press(ChildOf(popup->gameObject(), CardInfoController::CloseButtonChild), "close")) return;
      step_ = Step::Unprotected;
      return;
    }
    case Step::Unprotected: {
      const auto marker = HeroesController::curItem
                              ? ChildOf(HeroesController::curItem, HeroesController::ProtectedChild)
                              : eng::Ref<eng::GameObject>();
      out_ << "  unprotected: " << OwnedCard(std::stoll(protectedName_)) << ", marker "
           << (marker && marker->activeSelf() ? "shown" : "hidden") << "\n";
      // The handbook opens from the more menu, which the main window's bottom bar holds.
      if (Press(ChildOf(root.getController(Index::Hero), HeroesController::BackButtonChild), "back"))
        step_ = Step::Home;
      return;
    }
    case Step::Home: {
      if (root.getCurrentWindowIndex() != Index::Main) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Main)), {});
      if (Press(BarButton(root, MainController::HelpButtonChild), "more")) step_ = Step::Menu;
      return;
    }
    case Step::Menu:
      if (root.getCurrentWindowIndex() != Index::Help) return;
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::Help)), {});
      if (Press(ChildOf(root.getController(Index::Help), HelpWindowController::HandbookButtonChild), "handbook"))
        step_ = Step::Handbook;
      return;
    case Step::Handbook: {
      const auto book = Window<HeroInfoController>(root, Index::HeroInfo);
      if (!book || root.getCurrentWindowIndex() != Index::HeroInfo || !book->pageWidget)
        return Fail("the handbook did not open");
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::HeroInfo)), {});
      out_ << "  page " << book->pageLabel->text() << " of " << book->pageCountLabel->text() << "\n";
      const auto item = book->pageWidget->GetComponent<HeroInfoItem>();
      if (!item || !item->slots[0]) return Fail("the handbook's page shows no template");
      const std::string id = item->slots[0]->name();
      if (!Press(item->slots[0], CardName(std::atoi(id.c_str())) + ", template " + id)) return;
      step_ = Step::HandbookDetail;
      return;
    }
    case Step::HandbookDetail: {
      if (root.getCurrentWindowIndex() != Index::HeroInfoDetail) return;
      const auto detail = Window<HeroInfoDetailController>(root, Index::HeroInfoDetail);
      ReachWindow(std::string(MainUILogic::ChildIndexName(Index::HeroInfoDetail)), {});
      out_ << "  template: " << detail->nameLabel->text() << ", hp " << detail->hpLabel->text() << ", attack "
           << detail->attackLabel->text() << ", cost " << detail->leaderLabel->text() << "\n";
      out_ << "card walk done\n";
      step_ = Step::Done;
      state_ = State::Arrived;
      return;
    }
    case Step::Done: return;
  }
}
