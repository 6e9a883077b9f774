/*
 * Shows the player's friends page by page and opens the details or the leader card of the one
 * pressed. Awake gives BagItemsPage its callbacks: CalculateShowItems supplies the sorted list,
 * ShowCardItem draws a friend, and resetItems hands the drawn items back to the pool when the page
 * changes. Each item is named after its friend's guid, which is how FindFriend gets from a pressed
 * object back to the friend. The choice is left in the player model's curFriend before the next
 * view opens.
 */
#include "screens/world/FriendController.h"

#include <algorithm>

#include "core/ObjectNames.h"
#include "core/roots/BoxManager.h"
#include "core/roots/CardListItemPool.h"
#include "core/roots/FriendItemLook.h"
#include "core/roots/MainUILogic.h"
#include "core/roots/UiEdits.h"
#include "engine/Transform.h"
#include "ngui/UIEventListener.h"
#include "player/Obj_MyselfPlayer.h"
#include "player/UserFriend.h"
#include "tables/TableManager.h"

namespace {

using Games::CharacterLogic::Obj_MyselfPlayer;
using QvGame::Table::TableManager;

constexpr int32_t kNeverSeen = -1;

// A card missing from the table counts as 0 stars, so its owner sorts behind friends whose card
// has any.
int32_t LeaderStar(const UserFriend& f) {
  const auto* card = TableManager::GetCardByID(f.cardTemplateId);
  return card ? card->get_Star() : 0;
}

}  // namespace

void FriendController::Messages(eng::MessageTable<FriendController>& t) {
  t.On(std::string(kOnFriendAddWindow), &FriendController::OnFriendAddWindow);
  t.On(std::string(kReturnToMainUI), &FriendController::ReturnToMainUI);
}

void FriendController::Awake() {
  auto page = GetComponent<BagItemsPage>();
  if (!page) return;
  page->calculateShowItemsFunction = nullptr;
  // Yields an empty list once the controller is gone, so the page can still call it.
  page->calculateShowFriendsItemsFunction = [self = eng::Ref<FriendController>(this)] {
    return self ? self->CalculateShowItems() : std::vector<FriendPtr>();
  };
  page->pageChanging += eng::Bind(this, &FriendController::OnDragonFinishedClearItemsFun);
  page->showFriendsCardItem += eng::Bind(this, &FriendController::ShowCardItem);
}

void FriendController::Start() { sceneRoot = MainUILogic::FindRoot("FriendController"); }

void FriendController::OnEnable() {
  if (auto page = GetComponent<BagItemsPage>()) page->StartBagItemPages();
  UiEdits::Reposition(grid);
  const auto* me = Obj_MyselfPlayer::GetMe();
  // Taken afresh from the model, so the counter and FindFriend work on the current list.
  friends = me->friendList;
  friendCount = static_cast<int32_t>(friends.size());
  friendMax = me->friendNumMax;
  UiEdits::SetText(countLabel, std::to_string(friendCount) + kSeparator + std::to_string(friendMax));
  UiEdits::SetShown(emptyHint, friendCount <= 0);
}

void FriendController::OnDisable() {
  for (const auto& item : items) {
    if (!item) continue;
    // Unlike resetItems, closing the window destroys the items instead of pooling them. They leave
    // the grid first, so it holds none of them when the window is next laid out.
    item->transform()->SetParent(eng::Ref<eng::Transform>(), false);
    eng::Object::Destroy(item);
  }
  items.clear();
}

void FriendController::Update() { FreashScroll(); }

void FriendController::FreashScroll() {
  if (!scrollBar || !dragPanel) return;
  // A fully faded bar switches vertical dragging off: a y scale of 0 cancels that part of the
  // movement. Checked every frame, because the bar's alpha can change while the window is open.
  if (scrollBar->alpha() == 0.0f) {
    dragPanel->scale.y = 0.0f;
    return;
  }
  UiEdits::FreashScroll(scrollBar, dragPanel);
}

std::vector<FriendController::FriendPtr> FriendController::CalculateShowItems() {
  friends = Obj_MyselfPlayer::GetMe()->friendList;
  // Split before sorting, because CompareTo puts fewer hours first and -1 would land ahead of 0.
  // It also keeps a never-seen friend behind all the others, even one with canGetPower set.
  std::vector<FriendPtr> seen;
  std::vector<FriendPtr> unseen;
  for (const auto& f : friends) {
    if (!f) continue;
    (f->lastOnlineHours == kNeverSeen ? unseen : seen).push_back(f);
  }
  const auto before = [](const FriendPtr& a, const FriendPtr& b) { return CompareTo(*a, *b) < 0; };
  // Stable: friends alike on every key keep the reply's order.
  std::stable_sort(seen.begin(), seen.end(), before);
  std::stable_sort(unseen.begin(), unseen.end(), before);
  seen.insert(seen.end(), unseen.begin(), unseen.end());
  return seen;
}

// A negative result puts a first. canGetPower outranks the hours, and the hours outrank the stars:
// a friend with it set at 50 hours precedes one without it at 1 hour, and stars decide only
// between equal hours.
int32_t FriendController::CompareTo(const UserFriend& a, const UserFriend& b) {
  if (a.canGetPower != b.canGetPower) return a.canGetPower ? -1 : 1;
  if (a.lastOnlineHours != b.lastOnlineHours) return a.lastOnlineHours < b.lastOnlineHours ? -1 : 1;
  const int32_t starA = LeaderStar(a);
  const int32_t starB = LeaderStar(b);
  return starA == starB ? 0 : (starA > starB ? -1 : 1);
}

void FriendController::ShowCardItem(FriendPtr f) {
  if (!f || !grid) return;
  auto item = CardListItemPool::get_Instance()->GetListItem(itemPrefabName);
  if (!item) return;
  item->transform()->SetParent(grid->transform(), false);
  item->transform()->SetLocalPosition({0.0f, 0.0f, kItemDepth});
  item->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  item->SetName(std::to_string(f->guid));
  // Recorded as soon as it is in the grid, so that resetItems or OnDisable can find it again.
  items.push_back(item);
  UiEdits::SetText(item, ItemNameChild, f->name);
  UIEventListener::Get(item)->onClick += eng::Bind(this, &FriendController::showFriendDetail);
  if (const auto picture =
          UiEdits::ChildOf(item, std::string(ItemCardHolderChild) + "/" + std::string(ItemCardButtonChild)))
    UIEventListener::Get(picture)->onClick += eng::Bind(this, &FriendController::ShowCardInfo);
  FriendItemLook::ShowCard(item, f->cardTemplateId);
  UiEdits::SetText(item, ItemCardLevelChild, std::to_string(f->cardLevel));
  UiEdits::SetText(item, ItemLevelChild, std::to_string(f->level));
  FriendItemLook::ShowOnline(item, f->lastOnlineHours, kOnlinePrefix, true);
  // Set either way, not just switched on, since a pooled item may still show the mark of the
  // friend it stood for before.
  UiEdits::SetShown(item, ItemGiftMarkChild, f->canGetPower);
}

void FriendController::OnDragonFinishedClearItemsFun(UIDraggablePanel::DragonMode) { resetItems(); }

void FriendController::resetItems() {
  auto* pool = CardListItemPool::get_Instance();
  for (const auto& item : items)
    if (item) pool->DestroyItemAndPushToPool(item, itemPrefabName);
  // Emptying the list matters: OnDisable would otherwise destroy objects that the pool now holds.
  items.clear();
}

// Gives null when the object's name holds no id or the friend has since left the list; both
// callers then do nothing.
FriendController::FriendPtr FriendController::FindFriend(const eng::Ref<eng::GameObject>& named) const {
  const auto guid = ObjectNames::IdOf(named);
  if (!guid) return nullptr;
  const auto found =
      std::find_if(friends.begin(), friends.end(), [&](const FriendPtr& f) { return f && f->guid == *guid; });
  return found != friends.end() ? *found : nullptr;
}

void FriendController::showFriendDetail(eng::Ref<eng::GameObject> item) {
  const auto f = FindFriend(item);
  if (!f) return;
  // Stored before the message goes out, so the choice is in place when the root reacts.
  Obj_MyselfPlayer::GetMe()->curFriend = f;
  Send(kLoadFriendInfoWindow);
}

void FriendController::ShowCardInfo(eng::Ref<eng::GameObject> button) {
  // The picture lies at item/holder/button, so the object carrying the guid is two parents up. A
  // missing step ends in an empty reference and FindFriend returns null.
  const auto holder = button ? button->transform()->parent() : eng::Ref<eng::Transform>();
  const auto item = holder ? holder->parent() : eng::Ref<eng::Transform>();
  const auto f = FindFriend(item ? item->gameObject() : eng::Ref<eng::GameObject>());
  if (!f) return;
  Obj_MyselfPlayer::GetMe()->curFriend = f;
  BoxManager::showCardInfoMessage(*f);
}

// Both handlers pass the message they received on to the scene root under the same name.
void FriendController::OnFriendAddWindow() { Send(kOnFriendAddWindow); }
void FriendController::ReturnToMainUI() { Send(kReturnToMainUI); }

void FriendController::Send(std::string_view message) {
  if (!sceneRoot) sceneRoot = MainUILogic::FindRoot("FriendController");
  if (sceneRoot) sceneRoot->SendMessage(message);
}
