/*
 * Tours the card windows by a fixed script: it protects one card, sells two, takes the protection
 * back, then opens the handbook and one template's page. Each step prints what its window shows
 * before or between its presses, so the output records the state around every change. The steps
 * are tied together by protectedName_, set when the card is picked and used to find it again after
 * the sale. ToggleProtection serves both directions in the card's detail pop-up. The sale is
 * confirmed for real, so a full run costs the account two cards.
 */
#include "CardsWalk.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "core/roots/BoxManager.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/ScreenText.h"
#include "core/roots/UiEdits.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "ngui/UILabel.h"
#include "player/Obj_MyselfPlayer.h"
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

}  // namespace

std::vector<MainRoadWalk::Step> CardsWalk::Steps() {
  const auto cardOf = [](const eng::Ref<eng::GameObject>& item) {
    // A list item's object name is the card's GUID in decimal, which links the row to the model. A
    // name that is no number would make stoll throw.
    return Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(std::stoll(item->name()));
  };
  const auto name = [](const eng::Ref<eng::GameObject>& item) {
    return ScreenText::Label(item, HeroesController::NameChild);
  };
  return {
      {"cards", Index::Main,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::Main), TeamController::HeroButtonChild), "cards");
       }},
      {"a card of the list", Index::Hero,
       [this, cardOf, name](MainUILogic& root) {
         const auto list = Window<HeroesController>(root, Index::Hero);
         PrintBag(*list);
         for (const auto& item : list->itemObjects) {
           const auto card = cardOf(item);
           // A row whose card the model does not know is printed with 0 stars, and an empty team
           // label means the card is in no team.
           out_ << "  card: " << name(item) << ", level " << ScreenText::Label(item, HeroesController::LevelChild)
                << ", stars " << (card ? card->star : 0)
                << (ScreenText::Label(item, HeroesController::TeamChild).empty() ? "" : ", in the team") << "\n";
         }
         if (list->itemObjects.empty()) {
           Fail("the owned-card list is empty");
           return false;
         }
         // The last card shown that is not protected yet: the walk protects it and, after the
         // sale, takes the protection back, so that no run leaves a card kept from the other walks.
         const auto found = std::find_if(list->itemObjects.rbegin(), list->itemObjects.rend(), [&](const auto& item) {
           // A row without a card in the model is passed over, as its protection cannot be known.
           const auto card = cardOf(item);
           return card && !card->isProtected;
         });
         if (found == list->itemObjects.rend()) {
           Fail("every card the list shows is protected already");
           return false;
         }
         // The text is kept instead of the item, because the step after the sale looks the card up
         // in the list's items of that time.
         protectedName_ = (*found)->name();
         return Press(*found, "card " + name(*found));
       }},
      {"protect", Index::Hero, [this](MainUILogic&) { return ToggleProtection(true); }},
      {"sell", Index::Hero,
       [this](MainUILogic& root) {
         // Printed one step after the toggle, when the pop-up has been closed, so it shows whether
         // the list's own marker followed the change.
         PrintMarker("protected");
         const auto list = Window<HeroesController>(root, Index::Hero);
         return list && Press(ChildOf(list->gameObject(), HeroesController::SellButtonChild), "sell");
       }},
      {"mark two cards", Index::CardSell,
       [this, name](MainUILogic& root) {
         const auto sale = Window<CardSellController>(root, Index::CardSell);
         out_ << "  for sale: " << Rows(sale->gameObject(), sale->itemObjects.size()) << "\n";
         // Checked before the first mark, as the loop below reads items 0 and 1 without looking
         // again.
         if (sale->itemObjects.size() < 2) {
           Fail("fewer than two cards can be sold");
           return false;
         }
         // Takes the first two rows offered. A press that fails ends the step, so the sale is not
         // started with one card marked.
         for (size_t i = 0; i < 2; ++i)
           if (!Press(sale->itemObjects[i], "mark " + name(sale->itemObjects[i]))) return false;
         // Count and price are read after both marks and before the sale, to be compared with the
         // money printed afterwards.
         out_ << "  marked: " << sale->countLabel->text() << ", price " << sale->moneyLabel->text() << "\n";
         // This press does not finish the sale: the next step answers a box with yes.
         return Press(ChildOf(sale->gameObject(), CardSellController::SellButtonChild), "sell");
       }},
      {"confirm the sale", Index::CardSell, [this](MainUILogic&) { return Press(BoxManager::getYesButton(), "yes"); },
       false, true},
      {"back from the sale", Index::CardSell,
       [this](MainUILogic& root) {
         const auto sale = Window<CardSellController>(root, Index::CardSell);
         // Emptied marks are the sign that the sale went through. Until then the step returns
         // false, so the money and rows below are not printed too early.
         if (!sale->markedCards.empty()) return false;
         // The pointer to member tells BarText which of the bar's labels to read.
         out_ << "  sold: money " << BarText(root, &MainController::moneyLabelObject)
              << "; for sale: " << Rows(sale->gameObject(), sale->itemObjects.size()) << "; marked "
              << sale->countLabel->text() << "\n";
         return Press(ChildOf(sale->gameObject(), CardSellController::BackButtonChild), "back");
       }},
      {"the protected card again", Index::Hero,
       [this, name](MainUILogic& root) {
         const auto list = Window<HeroesController>(root, Index::Hero);
         PrintBag(*list);
         const auto item = std::find_if(list->itemObjects.begin(), list->itemObjects.end(),
                                        [&](const auto& shown) { return shown->name() == protectedName_; });
         // Also guards the purpose of the protection: if the sale had taken this card, its name
         // would be missing from the rows and the walk would fail here.
         if (item == list->itemObjects.end()) {
           Fail("the list no longer shows the protected " + OwnedCard(std::stoll(protectedName_)));
           return false;
         }
         return Press(*item, "card " + name(*item));
       }},
      {"take the protection back", Index::Hero, [this](MainUILogic&) { return ToggleProtection(false); }},
      // The handbook opens from the more menu, which the main window's bottom bar holds.
      {"back to the main window", Index::Hero,
       [this](MainUILogic& root) {
         // Must come before the back button, while the list with the card's marker is still open.
         PrintMarker("unprotected");
         return Press(ChildOf(root.getController(Index::Hero), HeroesController::BackButtonChild), "back");
       }},
      {"more", Index::Main,
       [this](MainUILogic& root) { return Press(BarButton(root, MainController::HelpButtonChild), "more"); }},
      {"handbook", Index::Help,
       [this](MainUILogic& root) {
         return Press(ChildOf(root.getController(Index::Help), HelpWindowController::HandbookButtonChild), "handbook");
       }},
      {"a template of the handbook", Index::HeroInfo,
       [this](MainUILogic& root) {
         const auto book = Window<HeroInfoController>(root, Index::HeroInfo);
         // A page that is not built yet only returns false, while a built page with an empty first
         // slot fails the walk below.
         if (!book->pageWidget) return false;
         out_ << "  page " << book->pageLabel->text() << " of " << book->pageCountLabel->text() << "\n";
         const auto item = book->pageWidget->GetComponent<HeroInfoItem>();
         if (!item || !item->slots[0]) {
           Fail("the handbook's page shows no template");
           return false;
         }
         // The slot's object name is the template id, used both for the card's name and in the
         // printed text; atoi turns a name without digits into 0.
         const std::string id = item->slots[0]->name();
         return Press(item->slots[0], CardName(std::atoi(id.c_str())) + ", template " + id);
       }},
      {"the template's page", Index::HeroInfoDetail,
       [this](MainUILogic& root) {
         const auto detail = Window<HeroInfoDetailController>(root, Index::HeroInfoDetail);
         // The number printed as the cost is read from leaderLabel.
         out_ << "  template: " << detail->nameLabel->text() << ", hp " << detail->hpLabel->text() << ", attack "
              << detail->attackLabel->text() << ", cost " << detail->leaderLabel->text() << "\n";
         out_ << "card walk done\n";
         // Set by the last step only, after its output is complete.
         state_ = State::Arrived;
         return true;
       }},
  };
}

// Presses the same protect button for both directions, so the card's own state decides whether
// protection is set or removed. The argument changes only how much is printed: the first visit
// adds hp, attack and the evolve text. The two calls must meet the same card, or one card stays
// protected.
bool CardsWalk::ToggleProtection(bool first) {
  const auto popup = eng::Object::FindObjectOfType<CardInfoController>();
  // No failure is reported without a pop-up, since it may not have opened yet.
  if (!popup) return false;
  out_ << "pop-up: card detail: " << popup->nameLabel->text() << ", level " << popup->levelLabel->text();
  if (first)
    out_ << ", hp " << popup->hpBaseLabel->text() << ", attack " << popup->attackBaseLabel->text() << ", "
         << popup->evolveLabel->text();
  out_ << "\n";
  if (!Press(ChildOf(popup->gameObject(), CardInfoController::ProtectButtonChild), "protect")) return false;
  // The sprite is read after the press, so the line shows the icon as the press left it.
  out_ << "  protect icon: " << popup->protectIcon->spriteName() << "\n";
  return Press(ChildOf(popup->gameObject(), CardInfoController::CloseButtonChild), "close");
}

// Makes a short summary of a list: a page label of 1/3 and one row give "page 1/3, 1 row". The
// sale window is passed in too, so it must have a page label under the same child name as the card
// list.
std::string CardsWalk::Rows(const eng::Ref<eng::GameObject>& window, size_t rows) {
  return "page " + ScreenText::Label(window, HeroesController::PageLabelChild) + ", " + std::to_string(rows) +
         (rows == 1 ? " row" : " rows");
}

void CardsWalk::PrintBag(const HeroesController& list) {
  out_ << "  bag: " << ScreenText::Label(list.gameObject(), HeroesController::BagCountChild) << " cards; "
       << Rows(list.gameObject(), list.itemObjects.size()) << "\n";
}

// The card's text comes from protectedName_ but the marker from curItem, so the line is right only
// while curItem is the protected card's row. It must not run before a card was picked, because
// stoll throws on an empty name.
void CardsWalk::PrintMarker(const std::string& what) {
  // Without a current item, or without a marker below it, the output says "hidden".
  const auto marker = HeroesController::curItem ? ChildOf(HeroesController::curItem, HeroesController::ProtectedChild)
                                                : eng::Ref<eng::GameObject>();
  out_ << "  " << what << ": " << OwnedCard(std::stoll(protectedName_)) << ", marker "
       << (marker && marker->activeSelf() ? "shown" : "hidden") << "\n";
}
