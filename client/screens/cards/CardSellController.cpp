/*
 * Runs the sale screen: it lists the sellable cards in pages, keeps the player's marks and sends
 * the marked cards to the server after a confirmation. The page component calls back for the list,
 * for each row to build and for clearing rows when the page changes. Marks live in markedCards
 * rather than in the rows, so they survive a page change; labels and button must be refreshed
 * after it changes. A sale runs from showConfirmBox through SendSellCardMessage to sellCardDone,
 * with offered_ holding what was sent until the reply is compared with the bag.
 */
#include "screens/cards/CardSellController.h"

#include <algorithm>

#include "core/ObjectNames.h"
#include "core/SoundResource.h"
#include "core/roots/AudioManager.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "ngui/UIImageButton.h"
#include "ngui/UISprite.h"
#include "player/Obj_MyselfPlayer.h"
#include "protocol/net/NetworkSender.h"
#include "screens/cards/CardOrders.h"
#include "screens/cards/CardRow.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

}  // namespace

void CardSellController::Messages(eng::MessageTable<CardSellController>& t) {
  t.On(std::string(kShowConfirmBox), &CardSellController::showConfirmBox);
  t.On(std::string(kBackToPreviousWindow), &CardSellController::backToPreviousWindow);
  t.On(std::string(MainUILogic::kRedrawCardList), &CardSellController::RedrawCardList);
}

void CardSellController::Awake() {
  mainRoot = MainUILogic::FindRoot("CardSellController");
  ownTransform = transform();
  // These hooks must be in place before OnEnable starts the pages: the first supplies the card
  // list, the second returns the old rows to the pool and the third builds a row.
  if (auto page = GetComponent<BagItemsPage>()) {
    page->calculateShowItemsFunction = [this] { return CalculateShowItems(); };
    page->pageChanging += eng::Bind(this, &CardSellController::OnDragonFinishedClearItemsFun);
    page->showCardItem += eng::Bind(this, &CardSellController::ShowCardItem);
  }
}

// The labels can start at zero without counting because OnDisable has emptied the marks.
void CardSellController::OnEnable() {
  if (auto root = Root()) root->SetMainUIBottomBarActive(false);
  if (auto page = GetComponent<BagItemsPage>()) page->StartBagItemPages();
  FreshButton();
  SetStartTexts();
}

// Rows go back to the pool and the marks are dropped, so the next showing starts with nothing
// chosen.
void CardSellController::OnDisable() {
  resetItems();
  SetStartTexts();
  markedCards.clear();
}

void CardSellController::Update() { FreashScroll(); }

void CardSellController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

std::vector<CardSellController::CardPtr> CardSellController::CalculateShowItems() {
  auto* me = Obj_MyselfPlayer::GetMe();
  return CardOrders::SaleList(me->cardBagList, me->teamCards);
}

// Both pointers are dereferenced, so neither may be null.
int32_t CardSellController::SellCompareTo(const CardPtr& a, const CardPtr& b) {
  return CardOrders::SellCompare(*a, *b);
}

void CardSellController::ShowCardItem(CardPtr card) {
  if (!card) return;
  auto item = CardListItemPool::get_Instance()->GetListItem(std::string(kItemPrefabName));
  if (!item) return;
  item->transform()->SetParent(itemGrid ? itemGrid->transform() : eng::Ref<eng::Transform>(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemZ});
  item->transform()->SetLocalScale(eng::Vector3::one());
  // The row's name carries the card id, and the click handlers read it back through
  // ObjectNames::IdOf. Renaming a row would cut it off from its card.
  item->SetName(std::to_string(card->cardGuid));
  itemObjects.push_back(item);
  CardRow::FillCard(item, *card);
  UiEdits::SetText(item, PriceChild, std::to_string(card->GetMoneyValue()));
  // The mark is set again from markedCards, so a card marked earlier shows its mark when its page
  // comes back, and a reused row does not keep another card's mark.
  UiEdits::SetShown(item, MarkedChild, CheckIfChooseItem(card));
  UIEventListener::Get(item)->onClick += eng::Bind(this, &CardSellController::OnSelectItem);
  if (const auto info = UiEdits::ChildOf(UiEdits::ChildOf(item, InfoChild), InfoButtonChild))
    UIEventListener::Get(info)->onClick += eng::Bind(this, &CardSellController::ShowCardInfo);
}

void CardSellController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

// The prefab name given back must be the one ShowCardItem asked for, so that a row returns to its
// own pool. Clearing the list afterwards keeps a row from being returned twice.
void CardSellController::resetItems() {
  for (auto& item : itemObjects)
    if (item) CardListItemPool::get_Instance()->DestroyItemAndPushToPool(item, std::string(kItemPrefabName));
  itemObjects.clear();
}

// The mark sign is toggled first and its new state then decides whether the card joins or leaves
// markedCards. A row without the sign counts as unmarked, so its card can only be removed.
void CardSellController::OnSelectItem(eng::Ref<eng::GameObject> item) {
  const auto guid = ObjectNames::IdOf(item);
  const auto card = guid ? Obj_MyselfPlayer::GetMe()->GetUserCardByGUID(*guid) : nullptr;
  if (!card) return;
  bool marked = false;
  if (const auto sign = UiEdits::ChildOf(item, MarkedChild)) {
    sign->SetActive(!sign->activeSelf());
    marked = sign->activeSelf();
  }
  // Matched by id, since the bag may hold a new object for a card marked earlier. The search also
  // prevents a card from being listed, and priced, twice.
  const auto at = std::find_if(markedCards.begin(), markedCards.end(),
                               [&](const CardPtr& c) { return c->cardGuid == card->cardGuid; });
  if (marked && at == markedCards.end()) markedCards.push_back(card);
  if (!marked && at != markedCards.end()) markedCards.erase(at);
  updateSellNumAndMoney();
  FreshButton();
}

// The record itself goes to the box: its id may not fit the box's 32-bit id form.
void CardSellController::ShowCardInfo(eng::Ref<eng::GameObject> infoButton) {
  // The button sits two levels below the row, under the info child, and only the row's name holds
  // the card id.
  const auto parent = infoButton ? infoButton->transform()->parent() : eng::Ref<eng::Transform>();
  const auto item = parent && parent->parent() ? parent->parent()->gameObject() : eng::Ref<eng::GameObject>();
  const auto guid = ObjectNames::IdOf(item);
  if (!guid) return;
  auto* me = Obj_MyselfPlayer::GetMe();
  me->curCardGuid = *guid;
  if (const auto card = me->GetUserCardByGUID(*guid)) BoxManager::showCardInfoMessage(card);
}

void CardSellController::showConfirmBox() {
  if (markedCards.empty()) {
    BoxManager::showMessageByID(kNothingMarkedPopup);
    return;
  }
  // A single card of star 6 or more among the marked ones is enough to switch to the rare-card
  // question.
  const bool rare =
      std::any_of(markedCards.begin(), markedCards.end(), [](const CardPtr& c) { return c->star >= kRareStar; });
  // The texts are taken from the labels, so the box repeats the count and price that
  // updateSellNumAndMoney last wrote.
  BoxManager::showMessageByID(rare ? kRareConfirmPopup : kConfirmPopup, countLabel ? countLabel->text() : std::string(),
                              moneyLabel ? moneyLabel->text() : std::string());
  if (auto yes = BoxManager::getYesButton())
    UIEventListener::Get(yes)->onClick += eng::Bind(this, &CardSellController::sellCard);
  if (auto no = BoxManager::getNoButton())
    UIEventListener::Get(no)->onClick += eng::Bind(this, &CardSellController::CancelSellCard);
}

// Gives back the bottom bar that OnEnable hid, before the hero window opens.
void CardSellController::backToPreviousWindow() {
  if (auto root = Root()) {
    root->SetMainUIBottomBarActive(true);
    root->onHeroWindow();
  }
}

void CardSellController::sellCard(eng::Ref<eng::GameObject> yes) { SendSellCardMessage(yes); }

// Declining keeps the marks, so the player can change the choice and ask again.
void CardSellController::CancelSellCard(eng::Ref<eng::GameObject>) { FreshButton(); }

void CardSellController::SendSellCardMessage(eng::Ref<eng::GameObject>) {
  if (markedCards.empty()) return;
  offered_.clear();
  // Ids and prices are noted before sending, because a sold card can no longer be looked up in the
  // bag when TellPartialSale needs its price.
  for (const auto& card : markedCards) offered_.push_back({card->cardGuid, card->GetMoneyValue()});
  // The reply comes later, so the callback tests its reference to the screen before using it.
  card_net::NetworkSender::Instance().sellCard(
      [self = eng::Ref<CardSellController>(this)](bool ok) {
        if (self) self->sellCardDone(ok);
      },
      markedCards);
}

void CardSellController::sellCardDone(bool ok) {
  if (auto root = Root()) root->refreshTopBar();
  // Refused, or unanswered and the player's data asked again: its pop-up has told the player, and
  // the marks of the cards still owned stay.
  if (!ok) {
    // Dropped so that the refused offer is not taken for part of a later sale.
    offered_.clear();
    RedrawCardList();
    return;
  }
  AudioManager::get_Instance()->PlayEffectSound(SoundResource::ToString(SoundResource::SellCard));
  // The marks go before the list is rebuilt, so that a card the server kept shows unmarked.
  markedCards.clear();
  if (auto page = GetComponent<BagItemsPage>()) page->Reset();
  if (itemGrid && itemGrid->transform()->parent()) {
    // Puts the grid's parent back at its starting x and leaves the other coordinates alone.
    const auto gridParent = itemGrid->transform()->parent();
    auto position = gridParent->localPosition();
    position.x = kGridParentX;
    gridParent->SetLocalPosition(position);
  }
  if (countLabel) countLabel->SetText("0");
  if (moneyLabel) moneyLabel->SetText("0");
  FreshButton();
  // Runs last because it may open a box and reload the player's data, which should follow the
  // reset of the screen.
  TellPartialSale();
}

// The reply lists only the cards the server sold. Any other offered card was gone or in the team
// on the server: the player is told what was sold, and the bag is fetched again so that the list
// shows the server's cards.
void CardSellController::TellPartialSale() {
  auto* me = Obj_MyselfPlayer::GetMe();
  int32_t sold = 0;
  int32_t price = 0;
  for (const auto& [guid, value] : offered_) {
    // A card still in the bag was not sold, so the bag must already reflect the reply. If 5 cards
    // were offered and 2 are still found, sold is 3 and price is the sum of those three noted
    // values.
    if (me->GetUserCardByGUID(guid)) continue;
    ++sold;
    price += value;
  }
  // The size is kept before clearing, since the comparison and the log still need it. A complete
  // sale ends silently.
  const size_t offered = offered_.size();
  offered_.clear();
  if (static_cast<size_t>(sold) == offered) return;
  eng::Debug::LogError("CardSellController: the server sold " + std::to_string(sold) + " of " +
                       std::to_string(offered) + " offered cards; the bag is fetched again to list the server's cards");
  BoxManager::showMessageByID(kPartialSalePopup, std::to_string(sold), std::to_string(price));
  if (auto root = Root()) root->ReloadPlayerData();
}

void CardSellController::RedrawCardList() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // Marks are checked against the bag by id; the labels and button are refreshed only if some were
  // dropped, while the page is reset either way.
  const auto gone = std::remove_if(markedCards.begin(), markedCards.end(),
                                   [&](const CardPtr& c) { return !me->GetUserCardByGUID(c->cardGuid); });
  if (gone != markedCards.end()) {
    markedCards.erase(gone, markedCards.end());
    updateSellNumAndMoney();
    FreshButton();
  }
  if (auto page = GetComponent<BagItemsPage>()) page->Reset();
}

bool CardSellController::CheckIfChooseItem(const CardPtr& card) const {
  if (!card) return false;
  return std::any_of(markedCards.begin(), markedCards.end(),
                     [&](const CardPtr& c) { return c->cardGuid == card->cardGuid; });
}

void CardSellController::updateSellNumAndMoney() {
  int32_t money = 0;
  // Summed afresh from the marks instead of adjusted per click, so the total cannot drift from the
  // list.
  for (const auto& card : markedCards) money += card->GetMoneyValue();
  if (countLabel) countLabel->SetText(std::to_string(markedCards.size()));
  if (moneyLabel) moneyLabel->SetText(std::to_string(money));
}

// The button's state and its tint follow from whether anything is marked, so call this after each
// change to markedCards.
void CardSellController::FreshButton() {
  if (!sellButton) return;
  const bool any = !markedCards.empty();
  if (auto button = sellButton->GetComponent<UIImageButton>()) button->set_isEnabled(any);
  if (const auto sprite = UiEdits::ChildOf(sellButton, SellButtonSpriteChild))
    if (auto s = sprite->GetComponent<UISprite>()) s->SetColor(any ? Color::white() : Color::grey());
}

// Empty when the root or its component is missing, so callers test the result before using it.
eng::Ref<MainUILogic> CardSellController::Root() const {
  return mainRoot ? mainRoot->GetComponent<MainUILogic>() : eng::Ref<MainUILogic>();
}

void CardSellController::SetStartTexts() {
  if (countLabel) countLabel->SetText(std::string(kStartText));
  if (moneyLabel) moneyLabel->SetText(std::string(kStartText));
}
