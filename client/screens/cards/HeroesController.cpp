/*
 * Supplies cards and rows to the BagItemsPage component on the same object, which decides when
 * they are needed. Awake hooks in three callbacks: one returns the ordered cards, one clears the
 * rows on a page change, and one builds the row for a card. itemObjects records the rows taken
 * from the pool so that they can be given back. A row's object name is its card's guid, which ties
 * a tap and a later marker refresh to the card.
 */
#include "screens/cards/HeroesController.h"

#include <string>

#include "core/ObjectNames.h"
#include "core/roots/BagItemsPage.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Debug.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "screens/cards/CardInfoController.h"
#include "screens/cards/CardOrders.h"
#include "screens/cards/CardRow.h"

eng::Ref<eng::GameObject> HeroesController::curItem;

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;

bool InTeam(int64_t guid) {
  for (const int64_t slot : Obj_MyselfPlayer::GetMe()->teamCards)
    if (slot == guid) return true;
  return false;
}

}  // namespace

void HeroesController::Messages(eng::MessageTable<HeroesController>& t) {
  t.On(std::string(kReturnToMainUI), &HeroesController::ReturnToMainUI);
  t.On(std::string(kOnCardSellWindow), &HeroesController::OnCardSellWindow);
  t.On(std::string(kChangeProtectedState), &HeroesController::ChangeProtectedState);
  t.On(std::string(MainUILogic::kRedrawCardList), &HeroesController::RedrawCardList);
}

void HeroesController::Awake() {
  mainRoot = MainUILogic::FindRoot("HeroesController");
  ownTransform = transform();
  // Hooked here and not in OnEnable, since += adds to the handlers: repeated showings would stack
  // them, and each card would get several rows.
  if (auto page = GetComponent<BagItemsPage>()) {
    page->calculateShowItemsFunction = [this] { return CalculateShowItems(); };
    page->pageChanging += eng::Bind(this, &HeroesController::OnDragonFinishedClearItemsFun);
    page->showCardItem += eng::Bind(this, &HeroesController::ShowCardItem);
    page->calculateShowFriendsItemsFunction = nullptr;
  }
}

void HeroesController::OnEnable() {
  if (mainRoot)
    if (auto root = mainRoot->GetComponent<MainUILogic>()) root->SetMainUIBottomBarActive(true);
  if (auto page = GetComponent<BagItemsPage>()) page->StartBagItemPages();
}

void HeroesController::OnDisable() { resetItems(); }

void HeroesController::RedrawCardList() {
  if (auto page = GetComponent<BagItemsPage>()) page->Reset();
}

void HeroesController::Update() { FreashScroll(); }

void HeroesController::FreashScroll() { UiEdits::FreashScroll(scrollBar, dragPanel); }

std::vector<HeroesController::CardPtr> HeroesController::CalculateShowItems() {
  auto* me = Obj_MyselfPlayer::GetMe();
  // The list is copied, but its shared pointers still lead to the player model's own cards.
  cardList = me->cardBagList;
  return CardOrders::OwnedList(cardList, me->teamCards);
}

// Both pointers are dereferenced without a check, so neither may be null.
int32_t HeroesController::CompareTo(const CardPtr& a, const CardPtr& b) { return CardOrders::OwnedCompare(*a, *b); }

void HeroesController::ShowCardItem(CardPtr card) {
  if (!card) return;
  auto item = CardListItemPool::get_Instance()->GetListItem(itemPrefabName);
  if (!item) return;
  item->transform()->SetParent(itemGrid ? itemGrid->transform() : eng::Ref<eng::Transform>(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemZ});
  item->transform()->SetLocalScale(eng::Vector3::one());
  // The pool clears a row's click handlers when it takes it back, so this adds the one handler.
  UIEventListener::Get(item)->onClick += eng::Bind(this, &HeroesController::ShowCardInfo);
  item->SetName(std::to_string(card->cardGuid));
  // resetItems gives back just the rows in this list, so a row left out would stay under the grid.
  itemObjects.push_back(item);
  CardRow::FillCard(item, *card);
  UiEdits::SetShown(item, ProtectedChild, card->isProtected);
  // The text is set for cards outside the team too, because a pooled row may still carry the
  // marker of its former card.
  UiEdits::SetText(item, TeamChild, InTeam(card->cardGuid) ? std::string(kTeamMarker) : std::string());
}

void HeroesController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

// Runs on a page change and again on hiding; the list is emptied afterwards, so no row goes to the
// pool twice. The name passed is the one the rows were taken out with.
void HeroesController::resetItems() {
  for (auto& item : itemObjects)
    if (item) CardListItemPool::get_Instance()->DestroyItemAndPushToPool(item, itemPrefabName);
  itemObjects.clear();
}

void HeroesController::ShowCardInfo(eng::Ref<eng::GameObject> item) {
  const auto guid = ObjectNames::IdOf(item);
  if (!guid) return;
  // The guid, the row and the caller are stored before the message that opens the pop-up.
  // ChangeProtectedState later compares the row's name with this guid.
  Obj_MyselfPlayer::GetMe()->curCardGuid = *guid;
  curItem = item;
  CardInfoController::callerObject = gameObject();
  if (mainRoot) mainRoot->SendMessage(MainUILogic::kLoadCardInfoUI);
}

// The tapped row may have gone back to the pool and carry another card by now: only a live row
// still named with the shown card takes the marker.
void HeroesController::ChangeProtectedState() {
  auto* me = Obj_MyselfPlayer::GetMe();
  if (!curItem || ObjectNames::IdOf(curItem) != me->curCardGuid) return;
  const auto card = me->GetUserCardByGUID(me->curCardGuid);
  if (!card) return;
  UiEdits::SetShown(curItem, ProtectedChild, card->isProtected);
}

void HeroesController::ReturnToMainUI() {
  if (mainRoot) mainRoot->SendMessage(MainUILogic::kReturnToMainUI);
}

void HeroesController::OnCardSellWindow() {
  if (mainRoot) mainRoot->SendMessage(MainUILogic::kOnCardSellWindow);
}
